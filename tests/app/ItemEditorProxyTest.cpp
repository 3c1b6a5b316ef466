/*
 * Checks how the proxy drives an editor it knows as a plain widget, by its signals, slots and the
 * applied property, and how it passes events to observers. Editor and Observer write down what
 * reaches them, and the tests compare those records, so the order of calls counts as well as their
 * number. Controls requests travel through the ObjectProxy singleton, which the tests share.
 */
#include "Features/AIUpscaling/Entities/ItemEditorProxy.h"
#include "Features/AIUpscaling/Entities/IItemEditorPublisher.h"
#include "Features/AIUpscaling/Entities/ObjectProxy.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

#include <string>
#include <vector>

using namespace Zelmar::Ostrel::Entities;

namespace {

// An editor panel as the proxy sees one; it writes down what reached it, in order.
class Editor : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool applied MEMBER applied)
public:
    // Exposed as a property under the same name, so a test can set the member directly and see the
    // proxy's IsApplied follow.
    bool applied = false;
    std::vector<std::string> calls;

public slots:
    void Apply() { calls.push_back("Apply"); }

signals:
    void ItemChanged();
    void ChangeApplyState(bool enabled);
    void ChangeResetState(bool enabled);
    void RequestApply();
};

class Observer : public IItemEditorPublisher {
public:
    void OnReset() override { events.push_back("reset"); }
    void OnEditorClosed() override { events.push_back("closed"); }
    std::vector<std::string> events;
};

TEST(ItemEditorProxy, ButtonStatesGoToTheirSignalsOnly)
{
    Editor editor;
    ItemEditorProxy proxy(&editor);
    QSignalSpy apply(&editor, &Editor::ChangeApplyState);
    QSignalSpy reset(&editor, &Editor::ChangeResetState);
    proxy.SetButtonState(IItemEditor::ApplyButton, true);
    proxy.SetButtonState(IItemEditor::ResetButton, false);
    // Neither 2 nor -1 names a button. Both counts below staying at 1 shows that such ids emit
    // nothing.
    proxy.SetButtonState(2, true);
    proxy.SetButtonState(-1, true);
    ASSERT_EQ(apply.count(), 1);
    EXPECT_TRUE(apply.at(0).at(0).toBool());
    ASSERT_EQ(reset.count(), 1);
    EXPECT_FALSE(reset.at(0).at(0).toBool());
}

TEST(ItemEditorProxy, ApplyRunsTheEditorsApplyThenAsksForIt)
{
    Editor editor;
    ItemEditorProxy proxy(&editor);
    // The signal is written into the same list as the slot, which is what makes their order
    // visible.
    QObject::connect(&editor, &Editor::RequestApply, [&editor] { editor.calls.push_back("RequestApply"); });
    QSignalSpy changed(&editor, &Editor::ItemChanged);
    proxy.Apply();
    proxy.NotifyItemChanged();
    EXPECT_EQ(editor.calls, (std::vector<std::string> { "Apply", "RequestApply" }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(proxy.IsApplied());
    editor.applied = true;
    EXPECT_TRUE(proxy.IsApplied());
}

TEST(ItemEditorProxy, ControlsRequestGoesOutBeforeTheEditorChanges)
{
    Editor editor;
    ItemEditorProxy proxy(&editor);
    std::vector<std::pair<bool, bool>> seen; // requested, editor enabled at that moment
    // The connection is kept because the lambda holds references to locals and its sender outlives
    // this test; it must be cut before they go out of scope.
    const auto connection
        = QObject::connect(ObjectProxy::Instance(), &ObjectProxy::ControlsEnableRequsted, [&](bool enabled) {
              seen.push_back({ enabled, editor.isEnabled() });
          });
    proxy.SetControlsEnabled(false);
    EXPECT_FALSE(editor.isEnabled());
    proxy.SetControlsEnabled(true);
    EXPECT_TRUE(editor.isEnabled());
    QObject::disconnect(connection);
    // Disabling is announced while the editor is still enabled, giving {false, true}; enabling is
    // announced while it is still disabled, giving {true, false}.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>> { { false, true }, { true, false } }));
    EXPECT_EQ(ObjectProxy::Instance(), ObjectProxy::Instance());
}

TEST(ItemEditorProxy, ResetAndCloseReachEveryObserverOnce)
{
    Editor editor;
    ItemEditorProxy proxy(&editor);
    Observer first;
    Observer second;
    proxy.RegisterEventHandler(&first);
    // The second registration of the same observer must not double its events, and the null one
    // further down must be ignored. Unregistering second between the two notifications leaves it
    // with the reset alone.
    proxy.RegisterEventHandler(&first);
    proxy.RegisterEventHandler(&second);
    proxy.RegisterEventHandler(nullptr);
    proxy.NotifyReset();
    proxy.UnregisterEventHandler(&second);
    proxy.NotifyEditorClosed();
    EXPECT_EQ(first.events, (std::vector<std::string> { "reset", "closed" }));
    EXPECT_EQ(second.events, (std::vector<std::string> { "reset" }));
}

} // namespace

#include "ItemEditorProxyTest.moc"
