/*
 * Drives the main form's account button and the panel it opens against a scripted account, and
 * checks when the proxy between them is made, kept and dropped. A fake logic changes its state on
 * the test's command and signals it, the proxy built on that logic makes the panels, and the tests
 * read the panels' labels and buttons by object name. Showing and hiding a panel flows back
 * through the proxy to a counting observer. The proxy sits in a static holder that outlasts a test
 * body, so the fixture resets it after each test.
 */
#include "Account/ZelmarIdProxy.h"
#include "IPC/IIPCController.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "MainWindow/MainFormWebServices.h"

#include "app/AccountUi/IZelmarIdLogic.h"
#include "app/AppRegistry/IApplicationRegistryProvider.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

// An account that signs in as "Ann" in two steps the test takes: the code, then the confirmation.
class ScriptedLogic : public Gui::IZelmarIdLogic {
public:
    State GetState() const override { return state; }
    QString GetUserName() const override { return state == SignedIn ? QStringLiteral("Ann") : QString(); }
    QString GetUserCode() const override { return code; }
    QUrl GetSignInPage() const override { return page; }
    QString GetNotice() const override { return notice; }
    void SignIn() override { Set(SigningIn); }
    void CancelSignIn() override { Set(SignedOut); }
    void SignOut() override { Set(SignedOut); }
    void OpenSignInPage() override { ++pagesOpened; }

    // The state is stored before the signal, so a listener that calls GetState from its slot gets
    // the new one. The signal goes out even when the state stays the same, and the notice test
    // relies on that.
    void Set(State next)
    {
        state = next;
        emit Changed();
    }
    // Leaves the state at whatever it is and changes just the code and the page, so a panel that
    // compared states to decide whether to refresh would miss the code.
    void IssueCode()
    {
        code = QStringLiteral("WDJB-MJHT");
        page = QUrl(QStringLiteral("https://accounts.example.org/activate"));
        emit Changed();
    }

    State state = SignedOut;
    QString code;
    QUrl page;
    QString notice;
    int pagesOpened = 0;
};

class CountingObserver : public Ostrel::IZelmarIdControllerObserver {
public:
    int shown = 0, hidden = 0;
    void OnZelmarIdShown() override { ++shown; }
    void OnZelmarIdHidden() override { ++hidden; }
};

class NoPrograms : public App::IApplicationRegistryProvider {
public:
    std::shared_ptr<App::IApplicationRegistry> GetApplicationRegistry() const override
    {
        ++asked;
        return nullptr;
    }
    // Mutable because the getter that counts its calls is const.
    mutable int asked = 0;
};

// A controller whose protocol is not the product programs' one.
class ForeignIpc : public Ostrel::IIPCController {
public:
    UniqueIPC::ApiVersion GetApiVersion() const override { return {}; }
    void SetMainWindow(QWidget*) override { }
    void StartCommunication() override { }
    void SetPresetsController(std::shared_ptr<PresetsTabSwitcher>) override { }
    std::shared_ptr<App::IPCBaseProtocol> GetProtocol() const override { return nullptr; }
    void RegisterEventHandler(Ostrel::IIPCControllerObserver*) override { }
    void UnregisterEventHandler(Ostrel::IIPCControllerObserver*) override { }
};

// Searches the whole tree below the panel and gives null when no label has that name. The tests
// use the result directly, so the names must stay in step with the panel's.
QLabel* Label(QWidget* panel, const char* name)
{
    return panel->findChild<QLabel*>(QLatin1String(name));
}

QPushButton* Button(QWidget* panel, const char* name)
{
    return panel->findChild<QPushButton*>(QLatin1String(name));
}

class AccountPanelTest : public ::testing::Test {
protected:
    // Runs after the test body's locals, the form among them, are gone and while core still
    // exists. Without it the next test's Create would keep this test's proxy.
    void TearDown() override { Ostrel::ZelmarIdProxyHolder::Reset(); }

    TranscoderModel core;
};

// Where the program meets no other program of the product there is no account panel to open.
TEST_F(AccountPanelTest, WithoutAnIpcControllerTheButtonIsHiddenAndNoPanelIsMade)
{
    MainFormTest::QuietForm form(core);
    form.show();
    EXPECT_FALSE(form.GetUi().zelmarIdButton->isVisible());
    EXPECT_EQ(Ostrel::ZelmarIdProxyHolder::Get(), nullptr);
    form.GetWebServices().InitAccountButton(std::shared_ptr<Ostrel::IZelmarIdController>());
    EXPECT_FALSE(form.GetUi().zelmarIdButton->isVisible());
    // click() acts on a hidden button too as long as it is enabled, so this tests what a press
    // does and not just that nobody can see the button.
    form.GetUi().zelmarIdButton->click();
    EXPECT_EQ(form.GetWebServices().GetAccountPanel(), nullptr);
}

// The holder's proxy is made once, with the first call's arguments: a controller of another
// protocol still gives a logic, without the product programs' protocol.
TEST_F(AccountPanelTest, TheHolderMakesTheProxyOnceUntilReset)
{
    NoPrograms registry;
    Ostrel::ZelmarIdProxyHolder::Create(std::make_shared<ForeignIpc>(), nullptr, nullptr, nullptr, registry, nullptr);
    const auto proxy = Ostrel::ZelmarIdProxyHolder::Get();
    ASSERT_NE(proxy, nullptr);
    ASSERT_NE(proxy->GetLogic(), nullptr);
    EXPECT_EQ(registry.asked, 1);
    // This second call brings another logic, yet the holder must keep the first proxy and ignore
    // the new arguments.
    Ostrel::ZelmarIdProxyHolder::Create(std::make_shared<ScriptedLogic>(), nullptr);
    EXPECT_EQ(Ostrel::ZelmarIdProxyHolder::Get(), proxy);
    QWidget* panel = proxy->CreateZelmarIdWidget();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Label(panel, "accountNameLabel")->text(), QStringLiteral("You are not signed in."));
    // The panel belongs to the caller, so the test deletes it itself.
    delete panel;
    Ostrel::ZelmarIdProxyHolder::Reset();
    EXPECT_EQ(Ostrel::ZelmarIdProxyHolder::Get(), nullptr);
    Ostrel::ZelmarIdProxyHolder::Create(std::make_shared<ScriptedLogic>(), nullptr);
    // The local proxy still keeps the first object alive, so the new one cannot reuse its address
    // and the comparison is reliable.
    EXPECT_NE(Ostrel::ZelmarIdProxyHolder::Get(), proxy) << "after a reset a new one";
}

// Each press makes a panel under the button, right-aligned with it; it follows the account as
// it signs in and out, and its hiding gives the button its plain look back.
TEST_F(AccountPanelTest, EachPressOpensAPanelThatSignsInAndOutAndTellsWhenItHides)
{
    auto logic = std::make_shared<ScriptedLogic>();
    MainFormTest::QuietForm form(core);
    form.resize(1000, 700);
    form.show();
    // The expected place of the panel is worked out in global coordinates, so the window has to be
    // on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Ostrel::ZelmarIdProxyHolder::Create(logic, &form);
    const auto proxy = Ostrel::ZelmarIdProxyHolder::Get();
    form.GetWebServices().InitAccountButton(proxy);
    QToolButton* button = form.GetUi().zelmarIdButton;
    ASSERT_TRUE(button->isVisible());
    CountingObserver observer;
    proxy->AddObserver(&observer);

    button->click();
    QWidget* first = form.GetWebServices().GetAccountPanel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(observer.shown, 1);
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    // The right edges meet and a gap of 3 pixels stays below the button. With a button 40 wide at
    // x 900 and a panel 300 wide, the panel starts at 900 + 40 - 300 = 640.
    EXPECT_EQ(first->pos(), QPoint(corner.x() + button->width() - first->width(), corner.y() + button->height() + 3));
    EXPECT_EQ(first->accessibleName(), QStringLiteral("Account"));

    QPushButton* main = Button(first, "accountButton");
    QPushButton* again = Button(first, "accountOpenPageButton");
    EXPECT_EQ(main->text(), QStringLiteral("Sign In"));
    EXPECT_FALSE(again->isVisible());
    // One button serves all three states: it signs in, cancels or signs out depending on the state
    // the logic reports.
    main->click();
    EXPECT_EQ(Label(first, "accountNameLabel")->text(), QStringLiteral("Signing in..."));
    EXPECT_EQ(main->text(), QStringLiteral("Cancel"));
    logic->IssueCode();
    EXPECT_EQ(Label(first, "accountNameLabel")->text(),
        QStringLiteral("Enter the code WDJB-MJHT on the sign-in page that opened in your browser."));
    ASSERT_TRUE(again->isVisible());
    again->click();
    EXPECT_EQ(logic->pagesOpened, 1);
    logic->Set(Gui::IZelmarIdLogic::SignedIn);
    EXPECT_EQ(Label(first, "accountNameLabel")->text(), QStringLiteral("Signed in as Ann"));
    EXPECT_EQ(main->text(), QStringLiteral("Sign Out"));
    EXPECT_FALSE(again->isVisible());
    first->hide();
    EXPECT_EQ(observer.hidden, 1);
    EXPECT_FALSE(button->isDown());

    // A second panel shows the account as it is, and only it reports from now on.
    button->click();
    QWidget* second = form.GetWebServices().GetAccountPanel();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(observer.shown, 2);
    EXPECT_EQ(Label(second, "accountNameLabel")->text(), QStringLiteral("Signed in as Ann"));
    Button(second, "accountButton")->click();
    EXPECT_EQ(logic->state, Gui::IZelmarIdLogic::SignedOut);
    // The first panel is hidden but still exists. Showing and hiding it again must leave the
    // counts at 2 and 1, because the newer panel has taken over the reporting.
    first->show();
    first->hide();
    EXPECT_EQ(observer.shown, 2);
    EXPECT_EQ(observer.hidden, 1);
    second->close();
    EXPECT_EQ(observer.hidden, 2);
    // The observer is a local, while the proxy stays in the holder until TearDown, so it has to be
    // taken off before it goes out of scope.
    proxy->RemoveObserver(&observer);
}

// A notice of why the last sign-in did not happen shows under the state, and only then.
TEST_F(AccountPanelTest, ThePanelTellsWhySigningInDidNotHappen)
{
    auto logic = std::make_shared<ScriptedLogic>();
    Ostrel::ZelmarIdProxy proxy(logic, nullptr);
    std::unique_ptr<QWidget> panel(proxy.CreateZelmarIdWidget());
    // A child of a hidden panel is never visible, so without this the check for a hidden notice
    // would prove nothing and the later check for a shown one would fail.
    panel->show();
    EXPECT_FALSE(Label(panel.get(), "accountNoticeLabel")->isVisible());
    logic->notice = QStringLiteral("Signing in is not configured: no address is set for the account service.");
    logic->Set(Gui::IZelmarIdLogic::SignedOut);
    EXPECT_TRUE(Label(panel.get(), "accountNoticeLabel")->isVisible());
    EXPECT_EQ(Label(panel.get(), "accountNoticeLabel")->text(), logic->notice);
    EXPECT_EQ(Button(panel.get(), "accountButton")->text(), QStringLiteral("Sign In"));
}

} // namespace
