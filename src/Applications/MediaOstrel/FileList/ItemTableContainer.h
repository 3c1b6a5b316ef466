#pragma once

#include "ui/WidgetKit/ZFrame.h"

class QLayout;

namespace Zelmar {

// The column skeleton shared by the list header and every file row: five frames side by side
// with fixed size policies and stretches, so the header's cells line up with the rows' columns.
// The frames get their layouts from their users.
class ItemTableContainer : public ZFrame {
public:
    explicit ItemTableContainer(QWidget* parent = nullptr);

    void SetLeftFrameLayout(QLayout* layout);
    void SetMiddleLabelFrameLayout(QLayout* layout);
    void SetMiddleFrameFirstLayout(QLayout* layout);
    void SetMiddleFrameSecondLayout(QLayout* layout);
    void SetRightFrameLayout(QLayout* layout);

    QFrame* GetLeftFrame() const { return m_leftFrame; }
    QFrame* GetMiddleLabelFrame() const { return m_middleLabelFrame; }
    QFrame* GetMiddleFrameFirst() const { return m_middleFrameFirst; }
    QFrame* GetMiddleFrameSecond() const { return m_middleFrameSecond; }
    QFrame* GetRightFrame() const { return m_rightFrame; }

private:
    QFrame* m_leftFrame;
    QFrame* m_middleLabelFrame;
    QFrame* m_middleFrameFirst;
    QFrame* m_middleFrameSecond;
    QFrame* m_rightFrame;
};

} // namespace Zelmar
