/*
 * Keeps five margin values and pushes all of them to the registered layouts whenever one of the
 * setters runs.
 */
#include "Effect/SettingsWidgets/StyleSheetMargins.h"

#include <QLayout>

#include <utility>

namespace Zelmar {

// Stores the pointers without pushing margins: values set earlier reach these layouts at the next
// ApplyMargins. The layouts must be non-null and outlive their use here.
void StyleSheetMargins::SetMarginLayouts(std::vector<QLayout*> layouts)
{
    m_layouts = std::move(layouts);
}

void StyleSheetMargins::ApplyMargins() const
{
    for (QLayout* layout : m_layouts) {
        layout->setContentsMargins(m_left, m_top, m_right, m_bottom);
        layout->setContentsMargins(m_margin, m_margin, m_margin, m_margin);
    }
}

void StyleSheetMargins::SetLeftContentMargin(int value)
{
    m_left = value;
    ApplyMargins();
}

void StyleSheetMargins::SetRightContentMargin(int value)
{
    m_right = value;
    ApplyMargins();
}

void StyleSheetMargins::SetTopContentMargin(int value)
{
    m_top = value;
    ApplyMargins();
}

void StyleSheetMargins::SetBottomContentMargin(int value)
{
    m_bottom = value;
    ApplyMargins();
}

void StyleSheetMargins::SetMargin(int value)
{
    m_margin = value;
    ApplyMargins();
}

} // namespace Zelmar
