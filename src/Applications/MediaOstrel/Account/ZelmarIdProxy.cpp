#include "Account/ZelmarIdProxy.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>

namespace Zelmar { namespace Ostrel {

namespace {

// The panel: a popup that follows the account's state while it is open.
class AccountPanel : public QFrame, public App::Web::IAccountObserver {
public:
    AccountPanel(std::shared_ptr<App::Web::IAccountController> account, QWidget* parent)
        : QFrame(parent, Qt::Popup)
        , m_account(std::move(account))
    {
        setObjectName(QStringLiteral("accountPanel"));
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(this);
        m_name = new QLabel(this);
        m_name->setObjectName(QStringLiteral("accountNameLabel"));
        layout->addWidget(m_name);
        m_button = new QPushButton(this);
        m_button->setObjectName(QStringLiteral("accountButton"));
        layout->addWidget(m_button);
        connect(m_button, &QPushButton::clicked, this, [this] {
            if (m_account->IsSignedIn()) {
                m_account->SignOut();
            } else if (!m_account->SignIn()) {
                m_name->setText(QCoreApplication::translate("AccountPanel", "Signing in is not possible now."));
            }
            Update();
        });
        m_account->RegisterObserver(this);
        Update();
    }
    ~AccountPanel() override { m_account->UnregisterObserver(this); }

    void OnSignedInChanged(bool) override { Update(); }

private:
    void Update()
    {
        if (m_account->IsSignedIn()) {
            m_name->setText(QCoreApplication::translate("AccountPanel", "Signed in as %1").arg(QString::fromStdString(m_account->GetUserName())));
            m_button->setText(QCoreApplication::translate("AccountPanel", "Sign Out"));
        } else {
            if (m_name->text().isEmpty() || m_name->text().startsWith(QCoreApplication::translate("AccountPanel", "Signed in as"))) {
                m_name->setText(QCoreApplication::translate("AccountPanel", "You are not signed in."));
            }
            m_button->setText(QCoreApplication::translate("AccountPanel", "Sign In"));
        }
        adjustSize();
    }

    std::shared_ptr<App::Web::IAccountController> m_account;
    QLabel* m_name = nullptr;
    QPushButton* m_button = nullptr;
};

struct HolderState {
    std::mutex mutex;
    std::shared_ptr<ZelmarIdProxy> proxy;
    bool created = false;
};

HolderState& Holder()
{
    static HolderState state;
    return state;
}

} // namespace

ShowCloseFilter::ShowCloseFilter(QObject* watched, Core::EventHandlerList<IZelmarIdControllerObserver>* observers)
    : m_watched(watched)
    , m_observers(observers)
{
}

bool ShowCloseFilter::eventFilter(QObject* object, QEvent* event)
{
    if (object == m_watched) {
        if (event->type() == QEvent::Show) {
            m_observers->Notify(&IZelmarIdControllerObserver::OnZelmarIdShown);
        } else if (event->type() == QEvent::Hide) {
            m_observers->Notify(&IZelmarIdControllerObserver::OnZelmarIdHidden);
        }
    }
    return QObject::eventFilter(object, event);
}

ZelmarIdProxy::ZelmarIdProxy(std::shared_ptr<App::Web::IAccountController> account, QWidget* parent)
    : m_account(std::move(account))
    , m_parent(parent)
{
}

ZelmarIdProxy::~ZelmarIdProxy() = default;

QWidget* ZelmarIdProxy::CreateZelmarIdWidget()
{
    if (!m_account || !m_account->IsConfigured()) {
        return nullptr;
    }
    auto* panel = new AccountPanel(m_account, m_parent);
    auto filter = std::make_unique<ShowCloseFilter>(panel, this);
    panel->installEventFilter(filter.get());
    m_filter = std::move(filter);
    return panel;
}

void ZelmarIdProxyHolder::Create(std::shared_ptr<App::Web::IAccountController> account, QWidget* parent)
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.created) {
        state.created = true;
        state.proxy = std::make_shared<ZelmarIdProxy>(std::move(account), parent);
    }
}

std::shared_ptr<ZelmarIdProxy> ZelmarIdProxyHolder::Get()
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.proxy;
}

void ZelmarIdProxyHolder::Reset()
{
    HolderState& state = Holder();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.proxy.reset();
    state.created = false;
}

}} // namespace Zelmar::Ostrel
