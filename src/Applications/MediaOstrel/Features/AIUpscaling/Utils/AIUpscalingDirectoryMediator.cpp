/*
 * Keeps the output folder choice of the upscaling tool: a named folder or the source file's own.
 * Menu picks and the browse dialog meet in ApplySelection, while combo box text takes a shorter
 * path; both end in DestinationDirectoryChanged. m_sameAsInput is the shared state that tells the
 * two choices apart and also relaxes validation. Initialize restores the stored history, and the
 * destructor saves it.
 */
#include "Features/AIUpscaling/Utils/AIUpscalingDirectoryMediator.h"

#include <QDir>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Utils {

namespace {
const std::string HistoryKey = "targetHistoryAIUpscaling";
// Spelled so in the settings of earlier versions.
const std::string HistoryLengthKey = "targetHistoryLenghtDefaultAIUpscaling";
} // namespace

AIUpscalingDirectoryMediator::AIUpscalingDirectoryMediator(
    QWidget* dialogParent, IWidgetProvider* provider, std::shared_ptr<SettingsManager> settings, QObject* parent)
    : DirectoryMediator(dialogParent, provider, std::move(settings), parent)
{
}

AIUpscalingDirectoryMediator::~AIUpscalingDirectoryMediator()
{
    // Saved at this level because virtual calls made from a base destructor no longer reach this
    // class's setting keys.
    SaveHistory();
}

void AIUpscalingDirectoryMediator::Initialize()
{
    LoadHistory();
    RebuildMenu();
    // Both branches go through OnActionSelected, so the flag, the menu and the listeners start out
    // in agreement.
    if (m_history.isEmpty()) {
        OnActionSelected(GetDefaultAction() ? GetDefaultAction()->text() : GetDefaultDirectory());
    } else {
        OnActionSelected(GetDirectory());
    }
}

void AIUpscalingDirectoryMediator::OnActionSelected(QString text)
{
    const QString sameAsInput = GetSameAsInputAction() ? GetSameAsInputAction()->text() : QString();
    // Mode 0 is same as input, 2 a named folder. Empty text gives 0; without a same-as-input
    // action, any non-empty text gives 2.
    const int mode = (!text.isEmpty() && text != sameAsInput) ? 2 : 0;
    ApplySelection(mode, text);
}

void AIUpscalingDirectoryMediator::ApplySelection(int mode, const QString& folder)
{
    // Set before the folder is applied, since ValidateDirectory reads it and accepts any path
    // while it is true.
    m_sameAsInput = (mode == 0);
    ApplyDirectory(mode != 0 ? folder : QString());
    RebuildMenu();
    emit DestinationDirectoryChanged(GetDirectory(), m_sameAsInput);
}

void AIUpscalingDirectoryMediator::OnComboBoxTextChanged(const QString& text)
{
    // Text here counts as a folder even when empty, unlike in OnActionSelected, and the menu is
    // not rebuilt.
    m_sameAsInput = false;
    ApplyDirectory(text);
    emit DestinationDirectoryChanged(GetDirectory(), false);
}

void AIUpscalingDirectoryMediator::OnDestinationBrowseClicked()
{
    QString start = GetDirectory();
    if (start.isEmpty()) {
        start = GetDefaultDirectory();
    }
    const QString chosen = ChooseFolder(start);
    // An empty result leaves the current choice untouched and emits no signal.
    if (!chosen.isEmpty()) {
        ApplySelection(2, QDir::toNativeSeparators(chosen));
    }
}

bool AIUpscalingDirectoryMediator::ValidateDirectory(const QString& path)
{
    return m_sameAsInput || DirectoryMediator::ValidateDirectory(path);
}

std::string AIUpscalingDirectoryMediator::GetHistorySettingKey()
{
    return HistoryKey;
}

std::string AIUpscalingDirectoryMediator::GetHistoryLengthSettingKey()
{
    return HistoryLengthKey;
}

QString AIUpscalingDirectoryMediator::GetDefaultDirectory()
{
    return DirectoryMediator::GetDefaultDirectory();
}

bool AIUpscalingDirectoryMediator::IsDirectoryAcceptable(const QString& path)
{
    // A folder inside the default one that is not made yet stays: the first run creates it.
    return QDir(path).exists() || path.startsWith(GetDefaultDirectory(), Qt::CaseSensitive);
}

} // namespace Utils
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
