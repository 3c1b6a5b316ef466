#pragma once

#include "ui/QtUtil/AlertBox.h"

namespace Zelmar { namespace Ostrel {

// Shown in place of the feedback window while the machine is offline.
class NoInternetAlertBox : public Util::AlertBox {
    Q_OBJECT
public:
    explicit NoInternetAlertBox(QWidget* parent = nullptr);
    void Retranslate();
};

}} // namespace Zelmar::Ostrel
