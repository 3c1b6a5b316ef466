/*
 * Keeps the button's text and tooltip in step with the checked menu entry. A new caption, a new
 * base tooltip and a menu choice all end in UpdateText, which reads the checked entry afresh, so
 * no copy of the folder is kept here. Code that checks an entry while the menu is not in use has
 * to call Refresh afterwards.
 */
#include "ui/GuiToolkit/AddDestinationButton.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

namespace Zelmar {
namespace GUI {

namespace {
const int FolderTextWidth = 260;
}

AddDestinationButton::AddDestinationButton(QWidget* parent)
    : ButtonWithMenu(parent)
{
    // The base class sets InstantPopup, which gives the whole button to the menu; this mode leaves
    // the body free to emit clicked.
    setPopupMode(QToolButton::MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIcon(QIcon::fromTheme(QStringLiteral("folder")));
    connect(this, &QToolButton::clicked, this, &AddDestinationButton::AddDirectoryRequested);
    // The chooser checks the entry of the current folder; follow it.
    connect(GetMenu(), &QMenu::triggered, this, [this] { UpdateText(); });
    connect(GetMenu(), &QMenu::aboutToHide, this, [this] { UpdateText(); });
}

void AddDestinationButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    UpdateText();
}

void AddDestinationButton::SetBaseToolTip(const QString& toolTip)
{
    m_baseToolTip = toolTip;
    UpdateText();
}

QString AddDestinationButton::GetShownFolder() const
{
    QAction* checked = GetCheckedAction();
    return checked ? checked->text() : QString();
}

void AddDestinationButton::UpdateText()
{
    const QString folder = GetShownFolder();
    if (folder.isEmpty()) {
        setText(m_caption);
        setToolTip(m_baseToolTip);
    } else {
        // Only the folder is held to 260 pixels, so the caption stays whole however long the path
        // is.
        setText(m_caption + QLatin1Char(' ') + fontMetrics().elidedText(folder, Qt::ElideMiddle, FolderTextWidth));
        setToolTip(m_baseToolTip.isEmpty() ? folder : m_baseToolTip + QStringLiteral("\n") + folder);
    }
    setAccessibleName(m_caption);
}

} // namespace GUI
} // namespace Zelmar
