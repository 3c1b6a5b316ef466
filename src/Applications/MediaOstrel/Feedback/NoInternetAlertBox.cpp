/*
 * Tells the user that there is no connection, in a fixed-size error box with a Close button.
 */
#include "Feedback/NoInternetAlertBox.h"

#include <QCoreApplication>

namespace Zelmar { namespace Ostrel {

NoInternetAlertBox::NoInternetAlertBox(QWidget* parent)
    : Util::AlertBox(Util::AlertBox::Error, QString(), QString(), QMessageBox::Close, parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("NPSFeedbackNoInternetAlertBox"));
    // The base class got empty strings, so this call supplies the title and both texts; calling it
    // again refreshes them after a language change.
    Retranslate();
}

void NoInternetAlertBox::Retranslate()
{
    setWindowTitle(QCoreApplication::translate("NPS+Feedback", "Feedback"));
    setText(QCoreApplication::translate("NPS+Feedback", "It seems you're offline."));
    setInformativeText(QCoreApplication::translate("NPS+Feedback", "Check your Internet connection and try again."));
}

}} // namespace Zelmar::Ostrel
