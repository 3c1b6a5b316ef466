#include "Account/ZelmarIdProxy.h"
#include "MainFormTestSupport.h"
#include "MainWindow/MainFormUi.h"
#include "MainWindow/MainFormWebServices.h"

#include "app/WebAccount/IAccountController.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Zelmar;

namespace {

// An account service that signs in at once as "Ann".
class FakeAccount : public App::Web::IAccountController {
public:
    explicit FakeAccount(bool configured)
        : m_configured(configured)
    {
    }
    bool IsConfigured() const override { return m_configured; }
    bool IsSignedIn() const override { return m_signedIn; }
    std::string GetUserName() const override { return m_signedIn ? "Ann" : std::string(); }
    bool SignIn() override
    {
        ++signIns;
        Set(true);
        return true;
    }
    void SignOut() override { Set(false); }
    void RegisterObserver(App::Web::IAccountObserver* observer) override { m_observers.push_back(observer); }
    void UnregisterObserver(App::Web::IAccountObserver* observer) override
    {
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    int signIns = 0;

private:
    void Set(bool signedIn)
    {
        m_signedIn = signedIn;
        for (auto* observer : m_observers) {
            observer->OnSignedInChanged(signedIn);
        }
    }
    bool m_configured;
    bool m_signedIn = false;
    std::vector<App::Web::IAccountObserver*> m_observers;
};

class CountingObserver : public Ostrel::IZelmarIdControllerObserver {
public:
    int shown = 0, hidden = 0;
    void OnZelmarIdShown() override { ++shown; }
    void OnZelmarIdHidden() override { ++hidden; }
};

TEST(AccountPanel, TheButtonShowsOnlyWithAConfiguredAccountService)
{
    struct Case {
        const char* name;
        std::shared_ptr<App::Web::IAccountController> account;
        bool visible;
    } const cases[] = { { "none", nullptr, false }, { "not configured", std::make_shared<FakeAccount>(false), false },
        { "configured", std::make_shared<FakeAccount>(true), true } };
    for (const Case& c : cases) {
        TranscoderModel core;
        MainFormTest::QuietForm form(core);
        form.show();
        form.GetWebServices().InitAccountButton(c.account);
        EXPECT_EQ(form.GetUi().zelmarIdButton->isVisible(), c.visible) << c.name;
    }
    EXPECT_EQ(Ostrel::ZelmarIdProxyHolder::Get(), nullptr);
}

TEST(AccountPanel, ThePanelSignsInAndOutAndTellsWhenItHides)
{
    auto account = std::make_shared<FakeAccount>(true);
    TranscoderModel core;
    MainFormTest::QuietForm form(core);
    form.resize(1000, 700);
    form.show();
    form.GetWebServices().InitAccountButton(account);
    auto proxy = Ostrel::ZelmarIdProxyHolder::Get();
    ASSERT_NE(proxy, nullptr);
    CountingObserver observer;
    proxy->AddObserver(&observer);

    form.GetUi().zelmarIdButton->click();
    QWidget* first = form.GetWebServices().GetAccountPanel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(observer.shown, 1);
    auto* name = first->findChild<QLabel*>(QStringLiteral("accountNameLabel"));
    auto* button = first->findChild<QPushButton*>(QStringLiteral("accountButton"));
    EXPECT_EQ(button->text(), QStringLiteral("Sign In"));
    button->click();
    EXPECT_EQ(account->signIns, 1);
    EXPECT_EQ(name->text(), QStringLiteral("Signed in as Ann"));
    EXPECT_EQ(button->text(), QStringLiteral("Sign Out"));
    first->hide();
    EXPECT_EQ(observer.hidden, 1);

    // A second panel: only it reports from now on.
    form.GetUi().zelmarIdButton->click();
    QWidget* second = form.GetWebServices().GetAccountPanel();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(observer.shown, 2);
    first->show();
    first->hide();
    EXPECT_EQ(observer.shown, 2);
    EXPECT_EQ(observer.hidden, 1);
    second->close();
    EXPECT_EQ(observer.hidden, 2);
    EXPECT_FALSE(form.GetUi().zelmarIdButton->isDown());
    proxy->RemoveObserver(&observer);
}

TEST(AccountPanel, TheHolderKeepsTheFirstProxyUntilReset)
{
    auto first = std::make_shared<FakeAccount>(true);
    auto second = std::make_shared<FakeAccount>(false);
    Ostrel::ZelmarIdProxyHolder::Create(first, nullptr);
    const auto proxy = Ostrel::ZelmarIdProxyHolder::Get();
    Ostrel::ZelmarIdProxyHolder::Create(second, nullptr);
    EXPECT_EQ(Ostrel::ZelmarIdProxyHolder::Get(), proxy);
    // Made with the first service, which is configured: a panel comes back.
    QWidget* panel = proxy->CreateZelmarIdWidget();
    EXPECT_NE(panel, nullptr);
    delete panel;
    Ostrel::ZelmarIdProxyHolder::Reset();
    EXPECT_EQ(Ostrel::ZelmarIdProxyHolder::Get(), nullptr);
}

} // namespace
