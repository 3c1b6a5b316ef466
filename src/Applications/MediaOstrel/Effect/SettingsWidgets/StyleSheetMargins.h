#pragma once

#include <vector>

class QLayout;

#define ZELMAR_STYLE_SHEET_MARGINS                                                                                     \
    Q_PROPERTY(int leftContentMargin READ GetLeftContentMargin WRITE SetLeftContentMargin)                             \
    Q_PROPERTY(int rightContentMargin READ GetRightContentMargin WRITE SetRightContentMargin)                          \
    Q_PROPERTY(int topContentMargin READ GetTopContentMargin WRITE SetTopContentMargin)                                \
    Q_PROPERTY(int bottomContentMargin READ GetBottomContentMargin WRITE SetBottomContentMargin)                       \
    Q_PROPERTY(int margin READ GetMargin WRITE SetMargin)

namespace Zelmar {

// The margins the themes' style sheets give a widget through its int properties
// leftContentMargin, rightContentMargin, topContentMargin, bottomContentMargin and margin. The
// widget derives from this class after its QObject base and names ZELMAR_STYLE_SHEET_MARGINS
// after Q_OBJECT: the meta-object needs the properties declared in the class itself. Each change
// sets every layout's four contents margins and then the common margin, so margin decides all
// four sides once it is set.
class StyleSheetMargins {
public:
    int GetLeftContentMargin() const { return m_left; }
    void SetLeftContentMargin(int value);
    int GetRightContentMargin() const { return m_right; }
    void SetRightContentMargin(int value);
    int GetTopContentMargin() const { return m_top; }
    void SetTopContentMargin(int value);
    int GetBottomContentMargin() const { return m_bottom; }
    void SetBottomContentMargin(int value);
    int GetMargin() const { return m_margin; }
    void SetMargin(int value);

protected:
    StyleSheetMargins() = default;
    ~StyleSheetMargins() = default;

    // The layouts the margins go to, named once the form is built; not owned.
    void SetMarginLayouts(std::vector<QLayout*> layouts);
    void ApplyMargins() const;

private:
    std::vector<QLayout*> m_layouts;
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_margin = 0;
};

} // namespace Zelmar
