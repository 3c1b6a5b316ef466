// The crop use case between fakes of its views, the item's crop and the player: what it shows on
// opening, what it writes and when, and how it takes the player back to the source view.
#include "Features/Crop/UseCases/CropInteractor.h"
#include "base/Core/EventHandlerList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace Zelmar::Ostrel {
namespace {

using Entities::CropFrameSize;
using ::testing::_;
using ::testing::AnyNumber;
using ::testing::NiceMock;
using ::testing::Return;
using UseCases::ICropController;
using UseCases::IPlayerWindowPresenter;

// Gives a fake port its own list of observers, so the object that stands in for a view or a
// controller can also send that port's events. The interactor registers through the port as usual,
// and a test then calls Notify to play the user's or the player's part.
template <class Port, class Observer> class Publisher : public Port {
public:
    void RegisterEventHandler(Observer* observer) override { list.RegisterEventHandler(observer); }
    void UnregisterEventHandler(Observer* observer) override { list.UnregisterEventHandler(observer); }
    // Takes a pointer to one of the observer's methods and then that method's arguments, for
    // example &ICropPresenterObserver::OnAspectRatioChanged and 1.0.
    template <class... Args> void Notify(Args&&... args) { list.Notify(std::forward<Args>(args)...); }
    Core::EventHandlerList<Observer> list;
};

// The item's crop as the controller keeps it: what was applied is read back.
class ControllerFake : public Publisher<ICropController, UseCases::ICropControllerObserver> {
public:
    void SetItem(const std::shared_ptr<DataItem>&) override { }
    // The rectangle is recorded and stored before the observers hear of it, so one that calls
    // GetCrop from inside OnCropChanged already reads the new value.
    void ApplyCrop(const QRectF& rect) override
    {
        applied.push_back(rect);
        crop = rect;
        Notify(&UseCases::ICropControllerObserver::OnCropChanged);
    }
    // Drops the crop without a notification and leaves the history alone, so the length of that
    // history counts writes and nothing else.
    void ResetCrop() override { crop.reset(); }
    // The two exclusion calls keep a balance instead of a flag: a second call without its
    // counterpart would show as 2 or -1.
    void SetPreviewExclusions() override { ++exclusions; }
    void ClearPreviewExclusions() override { --exclusions; }
    bool HasCrop() const override { return crop.has_value(); }
    // With no crop stored the answer is false, whatever the rectangle.
    bool IsCropEqual(const QRectF& rect) const override { return crop && *crop == rect; }
    std::optional<QRectF> GetCrop() const override { return crop; }
    // Both kinds of frame have the same size here, so the tests run without any scaling between
    // source and output.
    CropFrameSize GetFrameSize(int kind) const override { return kind == SourceFrame ? source : source; }
    bool IsOriginalFrameSize() const override { return false; }
    CropFrameSize GetWrittenCropSize(const QRectF& rect) const override
    {
        // The casts cut the fraction off: 0.33 of 1920 is 633.6 and gives 633. No even size is
        // forced. The rectangle must be finite and not negative, since converting such a value to
        // an unsigned integer is undefined.
        return CropFrameSize { std::uint32_t(rect.width() * source.width),
            std::uint32_t(rect.height() * source.height) };
    }
    QSizeF GetShownSize() const override { return QSizeF(source.width, source.height); }
    CropFrameSize GetShownFrameSize() const override { return source; }

    CropFrameSize source { 1920, 1080 };
    std::optional<QRectF> crop;
    // Every rectangle written, in order; the tests check its size to tell one write from none or
    // from a repeated one.
    std::vector<QRectF> applied;
    int exclusions = 0;
};

class PresenterMock : public Publisher<UseCases::ICropPresenter, UseCases::ICropPresenterObserver> {
public:
    MOCK_METHOD(void, SetCropAreaPresenter, (const std::shared_ptr<UseCases::ICropAreaPresenter>&), (override));
    MOCK_METHOD(void, SetFrameRect, (const QRectF&), (override));
    MOCK_METHOD(void, SetCropRect, (const QRectF&), (override));
    MOCK_METHOD(void, SetCropEnabled, (bool), (override));
    MOCK_METHOD(void, SetAspectRatio, (double), (override));
    MOCK_METHOD(void, SetKeepAspectRatio, (bool), (override));
    MOCK_METHOD(void, SetOutputResolution, (const CropFrameSize&), (override));
    MOCK_METHOD(void, SetSourceFrameSize, (const CropFrameSize&), (override));
    MOCK_METHOD(void, UpdateFrameRect, (), (override));
    MOCK_METHOD(void, SetCropSize, (const CropFrameSize&), (override));
};

class PlayerMock : public Publisher<UseCases::IPlayerController, UseCases::IPlayerControllerObserver> {
public:
    MOCK_METHOD(void, ShowOverlayImage, (const QImage&), (override));
};

class WindowMock : public Publisher<IPlayerWindowPresenter, UseCases::IPlayerWindowPresenterObserver> {
public:
    MOCK_METHOD(void, SetCursor, (Qt::CursorShape), (override));
    MOCK_METHOD(void, FitOverlayToPlayer, (), (override));
    MOCK_METHOD(QImage, GrabOverlayImage, (), (override));
    MOCK_METHOD(QRectF, GetImageRect, (), (const, override));
    MOCK_METHOD(PlayerMode, GetPlayerMode, (), (const, override));
    MOCK_METHOD(void, SwitchPlayerMode, (PlayerMode), (override));
    MOCK_METHOD(bool, IsImageRectUpdating, (), (const, override));
    MOCK_METHOD(void, SetImageRectUpdating, (bool), (override));
};

struct CropInteractorTest : ::testing::Test {
    CropInteractorTest()
    {
        // The mode is read at the time of the call, so a test can change it by plain assignment. A
        // switch the interactor asks for lands in the same variable, also under an EXPECT_CALL
        // without an action of its own, because that falls back to this default.
        ON_CALL(window, GetPlayerMode()).WillByDefault([this] { return mode; });
        ON_CALL(window, SwitchPlayerMode(_)).WillByDefault([this](IPlayerWindowPresenter::PlayerMode m) { mode = m; });
        interactor.SetCropChangedCallback([this] { ++changes; });
    }
    // The frame settled on rect, with its shape on the 1920 by 1080 picture.
    void Report(const QRectF& rect)
    {
        // The sides are fractions of the picture, so the aspect has to be taken in pixels: 0.5 by
        // 0.5 is 960 by 540, which is 16:9 and not 1:1. The height must not be zero.
        presenter->Notify(&UseCases::ICropPresenterObserver::OnCropRectChanged, rect,
            rect.width() * 1920.0 / (rect.height() * 1080.0));
    }

    std::shared_ptr<NiceMock<PresenterMock>> presenter = std::make_shared<NiceMock<PresenterMock>>();
    std::shared_ptr<ControllerFake> controller = std::make_shared<ControllerFake>();
    NiceMock<PlayerMock> player;
    NiceMock<WindowMock> window;
    IPlayerWindowPresenter::PlayerMode mode = IPlayerWindowPresenter::Input;
    // Declared after the mocks it is given, two of them as plain pointers: members are destroyed
    // in reverse order, so the interactor goes before them.
    UseCases::CropInteractor interactor { presenter, controller, &player, &window };
    int changes = 0;
};

TEST_F(CropInteractorTest, OpeningShowsTheQuarterInsetFrameAndWritesNothingUntilTheUserMovesIt)
{
    EXPECT_CALL(*presenter, SetCropRect(QRectF(0.25, 0.25, 0.5, 0.5)));
    // Any number of calls is fine, but a call with another value fails the test, as it matches no
    // expectation.
    EXPECT_CALL(*presenter, SetKeepAspectRatio(true)).Times(AnyNumber());
    EXPECT_CALL(*presenter, SetAspectRatio(::testing::DoubleEq(16.0 / 9.0))).Times(AnyNumber());
    interactor.Activate();
    EXPECT_EQ(controller->exclusions, 1) << "the source view leaves the resizer out";
    EXPECT_TRUE(controller->applied.empty());
    const QRectF moved(0.3, 0.25, 0.5, 0.5);
    Report(moved);
    Report(moved);
    ASSERT_EQ(controller->applied.size(), 1u) << "an unchanged rectangle is written once";
    EXPECT_EQ(changes, 1);
    interactor.Deactivate();
    EXPECT_EQ(controller->exclusions, 0);
}

TEST_F(CropInteractorTest, ARectangleTheViewsRepeatWhileBeingFilledIsNotWritten)
{
    interactor.Activate();
    // The view answers from inside the call that fills it, as a widget's change signal would. Its
    // rectangle is 0.1 narrower than the one set, so a mere comparison with the current rectangle
    // would not hold the write back.
    ON_CALL(*presenter, SetCropRect(_)).WillByDefault([this](const QRectF& rect) {
        presenter->Notify(&UseCases::ICropPresenterObserver::OnCropRectChanged, rect.adjusted(0, 0, -0.1, 0), 1.0);
    });
    interactor.UpdatePresenter();
    EXPECT_TRUE(controller->applied.empty());
}

TEST_F(CropInteractorTest, TouchingTheFrameOnTheOutputViewGoesBackToTheSourceView)
{
    interactor.Activate();
    EXPECT_CALL(*presenter, SetCropRect(QRectF(0, 0, 1, 1)));
    EXPECT_CALL(*presenter, SetCropEnabled(false));
    // Set before the interactor is told, so that a question about the mode during that call is
    // already answered with Output.
    mode = IPlayerWindowPresenter::Output;
    interactor.SetOutputViewShown(true);
    // A rectangle the output view's frame reports is not the user's crop.
    Report(QRectF(0, 0, 1, 1));
    EXPECT_TRUE(controller->applied.empty());
    EXPECT_CALL(window, SwitchPlayerMode(IPlayerWindowPresenter::Input));
    presenter->Notify(&UseCases::ICropPresenterObserver::OnCropFrameTouched);
}

TEST_F(CropInteractorTest, AChosenAspectIsForgottenWhenTheToolIsLeft)
{
    interactor.Activate();
    presenter->Notify(&UseCases::ICropPresenterObserver::OnAspectRatioChanged, 1.0);
    ASSERT_EQ(controller->applied.size(), 1u);
    const QRectF square = controller->applied.back();
    // Equal pixels mean unequal fractions: a square 0.5 wide is 960 pixels, or about 0.889 of the
    // height. The tolerance is in pixels.
    EXPECT_NEAR(square.width() * 1920, square.height() * 1080, 2.0);
    interactor.Deactivate();
    interactor.Activate();
    EXPECT_EQ(interactor.GetCropRect(), square) << "the item's crop is shown again";
    ASSERT_TRUE(interactor.GetShownAspect());
    EXPECT_NEAR(*interactor.GetShownAspect(), 1.0, 1e-9) << "the frame's own shape, not a remembered preset";
    presenter->Notify(&UseCases::ICropPresenterObserver::OnKeepAspectRatioChanged, false);
    EXPECT_FALSE(interactor.GetShownAspect());
}

// On the output view the frame is drawn over the whole picture and cannot be edited; an aspect or
// the kept flag chosen there writes nothing, asks for the source view, and is made once it shows.
struct OutputChoice {
    const char* name;
    std::function<void(PresenterMock&)> choose;
    // Whether the choice ends in a written rectangle once the source view is back; letting the
    // frame go free changes no rectangle.
    bool writes;
};

class CropOutputChoiceTest : public CropInteractorTest, public ::testing::WithParamInterface<OutputChoice> { };

TEST_P(CropOutputChoiceTest, AChoiceOnTheOutputViewIsMadeOnTheSourceView)
{
    interactor.SetFrameShown(true);
    interactor.Activate();
    // Without this the mock would return a null image, and the expectation on the player below
    // could not be met. Only being non-null matters, so the pixels are left unfilled.
    ON_CALL(window, GrabOverlayImage()).WillByDefault(Return(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)));
    EXPECT_CALL(*presenter, SetCropEnabled(false));
    EXPECT_CALL(*presenter, SetCropRect(QRectF(0, 0, 1, 1)));
    EXPECT_CALL(player, ShowOverlayImage(::testing::Property(&QImage::isNull, false))).Times(::testing::AtLeast(1));
    mode = IPlayerWindowPresenter::Output;
    interactor.SetOutputViewShown(true);
    ::testing::Mock::VerifyAndClearExpectations(presenter.get());

    // The presenter's expectations were cleared just before, so the return to the source view may
    // set another rectangle and enable the frame again.
    EXPECT_CALL(window, SwitchPlayerMode(IPlayerWindowPresenter::Input));
    GetParam().choose(*presenter);
    EXPECT_TRUE(controller->applied.empty()) << "written on the output view";
    // The player shows the source view, as it was asked to.
    interactor.SetOutputViewShown(false);
    EXPECT_EQ(controller->applied.size(), GetParam().writes ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Choices, CropOutputChoiceTest,
    ::testing::Values(
        OutputChoice { "Square",
            [](PresenterMock& p) { p.Notify(&UseCases::ICropPresenterObserver::OnAspectRatioChanged, 1.0); }, true },
        OutputChoice { "FreeFrame",
            [](PresenterMock& p) { p.Notify(&UseCases::ICropPresenterObserver::OnKeepAspectRatioChanged, false); },
            false }),
    [](const ::testing::TestParamInfo<OutputChoice>& info) { return std::string(info.param.name); });

TEST_F(CropInteractorTest, AnItemWithoutPictureGetsNoCropWhateverIsChosen)
{
    // Emptied before the tool opens, so the interactor never sees a usable size. Report still
    // works out its aspect from 1920 by 1080, which gives the interactor a valid rectangle and
    // shape to turn down.
    controller->source = CropFrameSize {};
    EXPECT_CALL(*presenter, SetCropSize(CropFrameSize {})).Times(AnyNumber());
    EXPECT_CALL(*presenter, SetOutputResolution(CropFrameSize {})).Times(AnyNumber());
    interactor.Activate();
    presenter->Notify(&UseCases::ICropPresenterObserver::OnAspectRatioChanged, 16.0 / 9.0);
    presenter->Notify(&UseCases::ICropPresenterObserver::OnAspectRatioChanged, std::nan(""));
    Report(QRectF(0.1, 0.1, 0.5, 0.5));
    EXPECT_TRUE(controller->applied.empty());
    EXPECT_FALSE(std::isnan(interactor.GetCropRect().width()));
}

} // namespace
} // namespace Zelmar::Ostrel
