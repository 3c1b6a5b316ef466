/*
 * Turns a choice in the output folder control into either a fixed folder or "beside each input".
 * The constructor restores the history and menu, connects the form, and only then replays the
 * stored choice. Menu choices, typed text and join mode changes each set m_sameAsInput, hand the
 * path to ApplyDirectory and then emit DestinationDirectoryChanged, so a listener reads a finished
 * state.
 */
#include "Mediators/DestinationDirectoryMediator.h"

#include "media/OstrelCore/Settings.h"
#include "ui/GuiToolkit/ButtonWithMenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace Zelmar {

namespace {
// Equals the initial value of m_selectionMode in the header, so an untouched mediator counts as
// "same as input".
constexpr int SelectionSameAsInput = 0;
constexpr int SelectionFolder = 2;
} // namespace

DestinationDirectoryMediator::DestinationDirectoryMediator(
    QWidget* form, IWidgetProvider* provider, std::shared_ptr<SettingsManager> settings, QObject* parent)
    : DirectoryMediator(form, provider, std::move(settings), parent)
{
    // Called from this constructor's body, where virtual calls already reach this class's
    // overrides, such as the history keys; in the base constructor they would not.
    LoadHistory();
    RebuildMenu();
    // The form is a plain QWidget, so the string-based connection is made only if its meta-object
    // has the slot. It must come before the OnActionSelected call below, or the form would miss
    // the initial choice.
    if (form && form->metaObject()->indexOfSlot("OnDestinationDirectoryChanged(QString,bool)") >= 0) {
        connect(this, SIGNAL(DestinationDirectoryChanged(QString, bool)), form,
            SLOT(OnDestinationDirectoryChanged(QString, bool)));
    }
    if (form && form->metaObject()->indexOfSignal("JoinToggled(bool)") >= 0) {
        connect(form, SIGNAL(JoinToggled(bool)), this, SLOT(OnJoin(bool)));
    }
    if (m_history.isEmpty()) {
        OnActionSelected(GetDefaultAction() ? GetDefaultAction()->text() : GetDefaultDirectory());
    } else {
        OnActionSelected(GetDirectory());
    }
    // The zero timer fires once the event loop runs, and having this as its context cancels it if
    // the mediator is destroyed first.
    if (!m_goneFolder.isEmpty() && m_provider) {
        // The choice was the user's: they hear once, when the window is up, where outputs go now.
        QTimer::singleShot(0, this, [this] {
            const QString gone = QDir::toNativeSeparators(m_goneFolder);
            m_provider->ShowErrorMessage(tr("Output folder"),
                m_sameAsInput || GetDirectory().isEmpty()
                    ? tr("The output folder you chose last, %1, no longer exists. Converted files now go beside "
                         "their sources.")
                          .arg(gone)
                    : tr("The output folder you chose last, %1, no longer exists. Converted files now go to %2.")
                          .arg(gone, QDir::toNativeSeparators(GetDirectory())));
            m_goneFolder.clear();
        });
    }
}

DestinationDirectoryMediator::~DestinationDirectoryMediator()
{
    // Saved here and not left to the base destructor, where virtual calls would no longer reach
    // this class's setting keys.
    SaveHistory();
}

bool DestinationDirectoryMediator::ValidateDirectory(const QString& path)
{
    // With "same as input" there is no single folder to check, so the path is not looked at.
    return m_sameAsInput || DirectoryMediator::ValidateDirectory(path);
}

std::string DestinationDirectoryMediator::GetHistorySettingKey()
{
    return Settings::targetHistory;
}

std::string DestinationDirectoryMediator::GetHistoryLengthSettingKey()
{
    return Settings::targetHistoryLength;
}

bool DestinationDirectoryMediator::IsDirectoryAcceptable(const QString& path)
{
    // A path that begins with the default directory passes even when no such folder exists on
    // disk.
    return QFileInfo(path).isDir() || path.startsWith(GetDefaultDirectory());
}

void DestinationDirectoryMediator::OnActionSelected(QString path)
{
    const QAction* sameAsInput = GetSameAsInputAction();
    if (path.isEmpty() || (sameAsInput && path == sameAsInput->text())) {
        m_selectionMode = SelectionSameAsInput;
        if (m_destinationJoin) {
            m_sameAsInput = false;
            ApplyDirectory(path);
        } else {
            m_sameAsInput = true;
            ApplyDirectory(QString());
        }
    } else {
        m_selectionMode = SelectionFolder;
        m_sameAsInput = false;
        ApplyDirectory(path);
    }
    emit DestinationDirectoryChanged(GetDirectory(), m_sameAsInput);
}

void DestinationDirectoryMediator::OnComboBoxTextChanged(QString path)
{
    m_sameAsInput = false;
    ApplyDirectory(path);
    emit DestinationDirectoryChanged(GetDirectory(), false);
}

void DestinationDirectoryMediator::UpdateSelection(int selectionMode, const QString& path)
{
    // Join mode overrides a remembered "same as input", because one joined file needs one folder.
    if (selectionMode == SelectionSameAsInput && !m_destinationJoin) {
        m_sameAsInput = true;
        ApplyDirectory(QString());
    } else {
        m_sameAsInput = false;
        ApplyDirectory(path);
    }
    emit DestinationDirectoryChanged(GetDirectory(), m_sameAsInput);
}

void DestinationDirectoryMediator::OnJoin(bool isJoin)
{
    // Set before UpdateSelection, which reads it to decide whether "same as input" is allowed.
    m_destinationJoin = isJoin;
    UpdateSelection(m_selectionMode, GetDirectory());
    GUI::ButtonWithMenu* button = m_provider ? m_provider->GetDirectoryButton() : nullptr;
    QAction* sameAsInput = GetSameAsInputAction();
    if (!button || !sameAsInput) {
        return;
    }
    if (isJoin) {
        if (sameAsInput->isChecked() && GetDefaultAction()) {
            sameAsInput->setChecked(false);
            button->SetCheckedAction(GetDefaultAction());
            // Going through OnActionSelected with the default folder also sets m_selectionMode to
            // SelectionFolder, so leaving join mode keeps that folder.
            OnActionSelected(GetDefaultAction()->text());
        }
        // Removed only after the check mark has moved to the default action.
        button->RemoveAction(sameAsInput);
    } else if (!button->GetActions().contains(sameAsInput)) {
        button->InsertAction(GetDefaultAction(), sameAsInput);
    }
}

} // namespace Zelmar
