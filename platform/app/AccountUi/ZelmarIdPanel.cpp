/*
 * Shows the account's state in a pop-up and hands its clicks to the logic. Update sets the texts:
 * it runs at construction, on each Changed signal and on a language change, and reads everything
 * from the logic anew, so the panel holds no account state of its own. The main button has a
 * single handler that chooses the action from the state at the moment of the click, matching the
 * label that Update gave it.
 */
#include "app/AccountUi/ZelmarIdPanel.h"

#include "app/AccountUi/IZelmarIdLogic.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zelmar {
namespace Gui {

namespace {

// Translates at each call, so Update picks up the new language after a switch.
QString Tr(const char* text)
{
    return QCoreApplication::translate("AccountPanel", text);
}

// The parent owns the label. Selectable text lets the user copy the sign-in code.
QLabel* Label(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ZelmarIdPanel::ZelmarIdPanel(std::shared_ptr<IZelmarIdLogic> logic, QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_logic(std::move(logic))
    , m_title(Label("accountTitleLabel", this))
    , m_state(Label("accountNameLabel", this))
    , m_notice(Label("accountNoticeLabel", this))
    , m_openPage(new QPushButton(this))
    , m_button(new QPushButton(this))
{
    setObjectName(QStringLiteral("accountPanel"));
    // Closing deletes the panel, so it must be created with new, and a pointer kept elsewhere
    // dangles afterwards unless it is a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    // One width whatever the state, so that the pop-up keeps its place under the button as its
    // texts change; wide enough for the notices without making it a banner.
    setFixedWidth(320);
    QFont title = m_title->font();
    title.setBold(true);
    m_title->setFont(title);
    m_openPage->setObjectName(QStringLiteral("accountOpenPageButton"));
    m_button->setObjectName(QStringLiteral("accountButton"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_state);
    layout->addWidget(m_notice);
    layout->addWidget(m_openPage);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        switch (m_logic->GetState()) {
        case IZelmarIdLogic::SignedOut:
            m_logic->SignIn();
            break;
        case IZelmarIdLogic::SigningIn:
            m_logic->CancelSignIn();
            break;
        case IZelmarIdLogic::SignedIn:
            m_logic->SignOut();
            break;
        }
    });
    connect(m_openPage, &QPushButton::clicked, this, [this] { m_logic->OpenSignInPage(); });
    // With this as the receiver, the connection ends when the panel is deleted, even if the logic
    // lives on with another owner.
    connect(m_logic.get(), &IZelmarIdLogic::Changed, this, &ZelmarIdPanel::Update);
    // Changed reports later changes only, so the first texts are set by hand.
    Update();
}

ZelmarIdPanel::~ZelmarIdPanel() = default;

void ZelmarIdPanel::Update()
{
    m_title->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Account")));
    // A pop-up shows no title; the window's name is what finds it among the desktop's windows.
    setWindowTitle(m_title->text());
    setAccessibleName(m_title->text());
    const QString code = m_logic->GetUserCode();
    switch (m_logic->GetState()) {
    case IZelmarIdLogic::SignedOut:
        m_state->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "You are not signed in.")));
        m_button->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Sign In")));
        break;
    case IZelmarIdLogic::SigningIn:
        // Three stages: no code yet, a code with a page to enter it on, and a code without a valid
        // page, which is only to be confirmed.
        m_state->setText(code.isEmpty() ? Tr(QT_TRANSLATE_NOOP("AccountPanel", "Signing in..."))
                : m_logic->GetSignInPage().isValid()
                ? Tr(QT_TRANSLATE_NOOP(
                         "AccountPanel", "Enter the code %1 on the sign-in page that opened in your browser."))
                      .arg(code)
                : Tr(QT_TRANSLATE_NOOP("AccountPanel", "Confirm the code %1 to sign in.")).arg(code));
        m_button->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Cancel")));
        break;
    case IZelmarIdLogic::SignedIn:
        m_state->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Signed in as %1")).arg(m_logic->GetUserName()));
        m_button->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Sign Out")));
        break;
    }
    m_openPage->setText(Tr(QT_TRANSLATE_NOOP("AccountPanel", "Open the Page Again")));
    // Shown under the same state and page conditions that OpenSignInPage tests, so the button is
    // not offered when there is no page to open.
    m_openPage->setVisible(m_logic->GetState() == IZelmarIdLogic::SigningIn && m_logic->GetSignInPage().isValid());
    m_notice->setText(m_logic->GetNotice());
    // A hidden label takes no room in the layout, so an empty notice leaves no gap.
    m_notice->setVisible(!m_notice->text().isEmpty());
    // The width is fixed, so only the height follows the new texts.
    adjustSize();
}

void ZelmarIdPanel::changeEvent(QEvent* event)
{
    // The texts were set by code, so a language change does not reach them until Update sets them
    // again.
    if (event->type() == QEvent::LanguageChange) {
        Update();
    }
    QFrame::changeEvent(event);
}

void ZelmarIdPanel::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // A pop-up takes the keyboard: its button is the one thing to do here.
    m_button->setFocus(Qt::PopupFocusReason);
}

QWidget* createZelmarId(const std::shared_ptr<IZelmarIdLogic>& logic, QWidget* parent)
{
    return logic ? new ZelmarIdPanel(logic, parent) : nullptr;
}

} // namespace Gui
} // namespace Zelmar
