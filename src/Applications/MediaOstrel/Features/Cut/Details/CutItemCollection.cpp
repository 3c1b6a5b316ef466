/*
 * Builds a vertically scrolling stack of segment rows and keeps a weak record of them. AddItem
 * puts each new row both in the layout, which shows it, and in the rows vector, which ClearItems
 * later walks to take the rows out again. EnsureItemVisible scrolls to a row handed out earlier.
 */
#include "Features/Cut/Details/CutItemCollection.h"

#include "Features/Cut/Details/CutItemCollectionDelegate.h"
#include "ui/QtUtil/WidgetHelpers.h"
#include "ui/WidgetKit/ZFrame.h"

#include <QPointer>
#include <QVBoxLayout>

#include <vector>

namespace Zelmar::Ostrel::Details {

class CutItemCollection::Impl {
public:
    explicit Impl(CutItemCollection* owner)
        : owner(owner)
    {
    }

    QVBoxLayout* mainLayout = nullptr;
    ZFrame* mainFrame = nullptr;
    QVBoxLayout* rowsLayout = nullptr;
    ZFrame* rowsFrame = nullptr;
    CutItemCollection* owner;
    // A QPointer turns null when its row is destroyed, so a row deleted elsewhere leaves no
    // dangling entry.
    std::vector<QPointer<CutItemCollectionDelegate>> rows;
};

CutItemCollection::CutItemCollection(QWidget* parent)
    : QScrollArea(parent)
    , m_impl(std::make_unique<Impl>(this))
{
    Impl& impl = *m_impl;
    impl.mainLayout = Util::NewCompactVBoxLayout();
    // Ties the frame's minimum size to its content, so added rows make the area scroll instead of
    // being squeezed.
    impl.mainLayout->setSizeConstraint(QLayout::SetMinimumSize);
    impl.mainFrame = new ZFrame();
    impl.mainFrame->setObjectName(QStringLiteral("mainFrame"));
    impl.mainFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    impl.rowsLayout = Util::NewCompactVBoxLayout();
    impl.rowsLayout->setSizeConstraint(QLayout::SetMinimumSize);
    impl.rowsFrame = new ZFrame();
    impl.rowsFrame->setObjectName(QStringLiteral("cutItemDelegateFrame"));
    impl.rowsFrame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    impl.mainFrame->setLayout(impl.mainLayout);
    impl.rowsFrame->setLayout(impl.rowsLayout);
    impl.mainLayout->addWidget(impl.rowsFrame);
    // The spacer takes the spare height below the rows, which keeps a short list at the top.
    impl.mainLayout->addStretch(0);

    if (QStyle* fusion = Util::SharedFusionStyle()) {
        setStyle(fusion);
    }
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWidget(impl.mainFrame);
}

CutItemCollection::~CutItemCollection() = default;

Adapters::ICutItemCollectionDelegate* CutItemCollection::AddItem(
    const unsigned int& number, const std::int64_t& start, const std::int64_t& end)
{
    // The parent given here is temporary: addWidget moves the row under rowsFrame, which then owns
    // it.
    auto* row = new CutItemCollectionDelegate(number, start, end, this);
    m_impl->rowsLayout->addWidget(row);
    m_impl->rows.emplace_back(row);
    return row;
}

void CutItemCollection::ClearItems()
{
    for (const QPointer<CutItemCollectionDelegate>& row : m_impl->rows) {
        if (row) {
            m_impl->rowsLayout->removeWidget(row);
            // Deletion is deferred, so the row is hidden now or it would stay on screen until the
            // event loop runs.
            row->hide();
            row->DeleteLater();
        }
    }
    m_impl->rows.clear();
}

void CutItemCollection::EnsureItemVisible(Adapters::ICutItemCollectionDelegate* item)
{
    // A null item, or one of another class, gives a null cast and no scrolling.
    if (auto* row = dynamic_cast<CutItemCollectionDelegate*>(item)) {
        ensureWidgetVisible(row, 50, 50);
    }
}

} // namespace Zelmar::Ostrel::Details
