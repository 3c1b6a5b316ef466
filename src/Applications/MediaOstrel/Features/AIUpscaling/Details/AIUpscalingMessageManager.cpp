/*
 * Shows the tool's errors and its waiting notice. The error methods differ in their text and meet
 * in ShowError, which adds the title and the parent and calls the replaceable m_errorBox. The
 * waiting notice is a single label made in the constructor, then filled, centred and shown by
 * ShowWaiting and hidden again by HideWaiting.
 */
#include "Features/AIUpscaling/Details/AIUpscalingMessageManager.h"

#include "app/AppCore/ILinksManager.h"
#include "app/AppCore/LinkKeys.h"
#include "app/AppFramework/ApplicationContext.h"
#include "ui/QtUtil/AlertBox.h"
#include "ui/QtUtil/Formatting.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVariant>

namespace Zelmar {
namespace Ostrel {
namespace AIUpscaling {
namespace Details {

namespace {

// Translates at the time of the call. The literals are wrapped in QT_TRANSLATE_NOOP by the
// callers, because Qt's text extraction cannot see a string that reaches translate through a
// variable.
QString Tr(const char* text)
{
    return QCoreApplication::translate("AIUpscalingMessageManager", text);
}

} // namespace

AIUpscalingMessageManager::AIUpscalingMessageManager(App::IApplicationContext* context, QWidget* parent)
    : m_context(context)
    , m_parent(parent)
    , m_holdingLabel(new QLabel(parent, Qt::Window | Qt::FramelessWindowHint))
    , m_errorBox([](QWidget* boxParent, const QString& title, const QString& text) {
        Util::AlertBox::Exec(1, title, text, QMessageBox::Ok, boxParent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    })
{
    // The label is a window of its own although it has a parent, and this modality blocks input to
    // the parent window while it is shown. It has to be set before the label is shown.
    m_holdingLabel->setWindowModality(Qt::WindowModal);
    m_holdingLabel->setObjectName(QStringLiteral("aiUpscalingHoldingMessage"));
    m_holdingLabel->setAlignment(Qt::AlignCenter);
    m_holdingLabel->setMinimumSize(200, 60);
    m_holdingLabel->hide();
}

// The label is the window's child and goes with it.
AIUpscalingMessageManager::~AIUpscalingMessageManager() = default;

// Builds the text even without an application object, a context or a links manager; the style or
// the addresses then stay empty. That is why the result passes through WithoutEmptyLinks.
QString AIUpscalingMessageManager::OpenFileErrorText() const
{
    const QString style = qApp ? qApp->property("linkStyle").toString() : QString();
    QString formatsPage;
    QString supportPage;
    if (m_context) {
        if (const auto links = m_context->GetLinksManager()) {
            formatsPage = links->GetUrl(URLKeys::BAD_CODECS_PAGE_URL_other);
            supportPage = links->GetUrl(URLKeys::CONTACT_SUPPORT_URL_menu);
        }
    }
    // The three values go in with one arg call, which fills both uses of %2 and does not search
    // the inserted text again. With chained calls, a "%20" inside an address could be taken for a
    // placeholder.
    return Util::WithoutEmptyLinks(
        Tr(QT_TRANSLATE_NOOP("AIUpscalingMessageManager",
               "Could not open the file. The file may be damaged or encoded using an unsupported codec. <br><br> "
               "Please see <a href=\"%1\" style=\"%2\">our supported formats page</a> to make sure that the video "
               "codec is supported and try again. <br><br> If you continue to receive this error, please contact our "
               "<a href=\"%3\" style=\"%2\">Support Center</a>."))
            .arg(formatsPage, style, supportPage));
}

// An empty m_errorBox means that nothing is shown; calling an empty std::function would throw.
void AIUpscalingMessageManager::ShowError(const QString& text)
{
    if (m_errorBox) {
        m_errorBox(m_parent, Tr(QT_TRANSLATE_NOOP("AIUpscalingMessageManager", "Error")), text);
    }
}

void AIUpscalingMessageManager::ShowOpenFileError()
{
    ShowError(OpenFileErrorText());
}

void AIUpscalingMessageManager::ShowNoVideoError()
{
    ShowError(Tr(QT_TRANSLATE_NOOP("AIUpscalingMessageManager",
        "This file has no video to upscale. Audio cannot be upscaled: please choose a video or a picture.")));
}

void AIUpscalingMessageManager::ShowUpscaleError()
{
    ShowError(Tr(QT_TRANSLATE_NOOP("AIUpscalingMessageManager", "Could not upscale this file. Please try again.")));
}

void AIUpscalingMessageManager::ShowOutputTooBig()
{
    ShowError(Tr(QT_TRANSLATE_NOOP("AIUpscalingMessageManager", "Output size is very big for preview or upscaling.")));
}

void AIUpscalingMessageManager::ShowWaiting()
{
    m_holdingLabel->setText(Tr(QT_TRANSLATE_NOOP("AIUpscalingMessageManager", "Waiting...")));
    // The text must be set before adjustSize, and the size must be final before the move. A parent
    // at (100, 100) of 800x600 has its centre at (499, 399), so a 200x60 label goes to (399, 369).
    // This relies on the parent being a top-level window, whose geometry is in screen coordinates
    // like the label's position.
    if (m_parent) {
        const QRect area = m_parent->geometry();
        m_holdingLabel->adjustSize();
        m_holdingLabel->move(area.center() - QPoint(m_holdingLabel->width() / 2, m_holdingLabel->height() / 2));
    }
    m_holdingLabel->show();
}

void AIUpscalingMessageManager::HideWaiting()
{
    m_holdingLabel->hide();
}

} // namespace Details
} // namespace AIUpscaling
} // namespace Ostrel
} // namespace Zelmar
