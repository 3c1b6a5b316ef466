/*
 * Builds five frames as children of the container and sets them side by side in one horizontal
 * layout with no margins or gaps. The frames start empty; each setter passes a layout to
 * QWidget::setLayout, which takes ownership and refuses a second layout while the frame still has
 * one, so a setter works once per frame.
 */
#include "FileList/ItemTableContainer.h"

#include "ui/QtUtil/WidgetHelpers.h"

#include "ui/WidgetKit/ZFrame.h"

#include <QHBoxLayout>

namespace Zelmar {

namespace {

// The parent owns the frame. The fixed vertical policy holds it at the height its content asks
// for; only the horizontal policy differs between columns.
QFrame* MakeColumn(QWidget* parent, const char* memberName, QSizePolicy::Policy horizontal)
{
    auto* frame = new ZFrame(parent);
    frame->setObjectName(Util::Details::removeClassMemberPrefix(memberName));
    frame->setSizePolicy(horizontal, QSizePolicy::Fixed);
    return frame;
}

} // namespace

ItemTableContainer::ItemTableContainer(QWidget* parent)
    : ZFrame(parent)
    , m_leftFrame(MakeColumn(this, "m_leftFrame", QSizePolicy::MinimumExpanding))
    , m_middleLabelFrame(MakeColumn(this, "m_middleLabelFrame", QSizePolicy::Fixed))
    , m_middleFrameFirst(MakeColumn(this, "m_middleFrameFirst", QSizePolicy::MinimumExpanding))
    , m_middleFrameSecond(MakeColumn(this, "m_middleFrameSecond", QSizePolicy::MinimumExpanding))
    , m_rightFrame(MakeColumn(this, "m_rightFrame", QSizePolicy::Fixed))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Factors 2, 1 and 1 weigh the left frame against the two middle ones.
    layout->addWidget(m_leftFrame, 2);
    layout->addStretch();
    layout->addWidget(m_middleLabelFrame);
    layout->addStretch();
    layout->addWidget(m_middleFrameFirst, 1);
    layout->addWidget(m_middleFrameSecond, 1);
    layout->addWidget(m_rightFrame);
}

void ItemTableContainer::SetLeftFrameLayout(QLayout* layout)
{
    m_leftFrame->setLayout(layout);
}

void ItemTableContainer::SetMiddleLabelFrameLayout(QLayout* layout)
{
    m_middleLabelFrame->setLayout(layout);
}

void ItemTableContainer::SetMiddleFrameFirstLayout(QLayout* layout)
{
    m_middleFrameFirst->setLayout(layout);
}

void ItemTableContainer::SetMiddleFrameSecondLayout(QLayout* layout)
{
    m_middleFrameSecond->setLayout(layout);
}

void ItemTableContainer::SetRightFrameLayout(QLayout* layout)
{
    m_rightFrame->setLayout(layout);
}

} // namespace Zelmar
