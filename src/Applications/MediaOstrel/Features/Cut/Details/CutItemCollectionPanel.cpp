/*
 * Shows either a page of tips or the list of segments, with a choice below the list of saving to
 * one file or several. Impl builds the widgets and starts in tips mode; SetPanelMode then switches
 * the page, the saving controls and the header together. Calls that add, clear or scroll to rows
 * are passed on to the CutItemCollection inside. Retranslate writes the fixed texts and picks the
 * header from the stored mode, so the mode has to be set before it runs.
 */
#include "Features/Cut/Details/CutItemCollectionPanel.h"

#include "Features/Cut/Details/CutItemCollection.h"
#include "Features/Cut/Details/CutTutorialPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace Zelmar::Ostrel::Details {

class CutItemCollectionPanel::Impl {
public:
    // The list and the tips start without a parent and are adopted when placed in the stack and
    // the tips layout. The two radio buttons share the panel as parent, which is what makes them
    // exclude each other.
    explicit Impl(CutItemCollectionPanel* panel)
        : panel(panel)
        , saveLabel(new QLabel(panel))
        , singleButton(new QRadioButton(panel))
        , separateButton(new QRadioButton(panel))
        , headerLabel(new QLabel(panel))
        , collection(new CutItemCollection())
        , tutorial(new CutTutorialPanel())
        , stack(new QStackedWidget(panel))
    {
        saveLabel->setObjectName("saveIntervalLabel");
        singleButton->setObjectName("singleSaveButton");
        separateButton->setObjectName("separateSaveButton");
        headerLabel->setObjectName("headerLabel");
        collection->setObjectName("cutItemCollection");
        tutorial->setObjectName("cutTutorialPanel");
        stack->setObjectName("panelsSwitchStackedWidget");

        // The panel sits in the editor's narrow column: long tips wrap rather than widen it past
        // the column, which would push the rows' buttons out of sight.
        for (QLabel* tip : tutorial->findChildren<QLabel*>()) {
            tip->setWordWrap(true);
        }
        auto* tutorialFrame = new ZFrame();
        tutorialFrame->setObjectName("cutTutorialFrame");
        auto* tutorialLayout = new QVBoxLayout(tutorialFrame);
        tutorialLayout->setContentsMargins(0, 0, 0, 0);
        tutorialLayout->setSpacing(0);
        tutorialLayout->addWidget(tutorial);
        tutorialLayout->addStretch();
        // A stack sizes itself by all its pages, hidden ones included. Ignoring the width hint
        // keeps the tips from widening the panel even while the segments are shown.
        tutorialFrame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

        stack->insertWidget(0, tutorialFrame);
        stack->insertWidget(1, collection);
        stack->setCurrentIndex(0);

        // Matches the initial mode of 0, in which the saving choice is not offered.
        saveLabel->hide();
        singleButton->hide();
        separateButton->hide();

        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        layout->addWidget(headerLabel);
        // The list of segments, not the space under it, takes the height the panel is given.
        layout->addWidget(stack, 1);
        layout->addWidget(saveLabel);
        layout->addWidget(singleButton);
        layout->addWidget(separateButton);
        layout->addStretch();
        panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        Retranslate();
    }

    // Called at construction, on a mode change and on a language change.
    void Retranslate()
    {
        saveLabel->setText(QCoreApplication::translate("TrimWindow", "Save segments:"));
        singleButton->setText(QCoreApplication::translate("TrimWindow", "As a single file"));
        separateButton->setText(QCoreApplication::translate("TrimWindow", "As separate files"));
        headerLabel->setText(mode == 0 ? QCoreApplication::translate("TrimWindow", "Tips and tricks:")
                                       : QCoreApplication::translate("TrimWindow", "Segments:"));
    }

    CutItemCollectionPanel* panel;
    QLabel* saveLabel;
    QRadioButton* singleButton;
    QRadioButton* separateButton;
    QLabel* headerLabel;
    CutItemCollection* collection;
    CutTutorialPanel* tutorial;
    QStackedWidget* stack;
    // 0 for tips, 1 for segments, the same numbers as the stack's pages.
    int mode = 0;
};

CutItemCollectionPanel::CutItemCollectionPanel(QWidget* parent)
    : ZFrame(parent)
{
    if (QStyle* fusion = QStyleFactory::create("Fusion")) {
        // QWidget::setStyle does not take ownership, so the panel becomes the parent and deletes
        // the style with itself.
        fusion->setParent(this);
        setStyle(fusion);
    }
    // setStyle above already sends a change event while m_impl is null, which is why changeEvent
    // tests the pointer before using it.
    m_impl = std::make_unique<Impl>(this);
}

CutItemCollectionPanel::~CutItemCollectionPanel() = default;

void CutItemCollectionPanel::RegisterEventHandler(Adapters::ICutItemCollectionPanelObserver* observer)
{
    m_observers.RegisterEventHandler(observer);
}

void CutItemCollectionPanel::UnregisterEventHandler(Adapters::ICutItemCollectionPanelObserver* observer)
{
    m_observers.UnregisterEventHandler(observer);
}

Adapters::ICutItemCollectionDelegate* CutItemCollectionPanel::AddItem(
    const unsigned& number, const std::int64_t& start, const std::int64_t& end)
{
    return m_impl->collection->AddItem(number, start, end);
}

// Neither button is checked until SetSavingOption or the user picks one, and that case counts as
// SingleFile.
int CutItemCollectionPanel::GetSavingOption() const
{
    return m_impl->separateButton->isChecked() ? SeparateFiles : SingleFile;
}

// Checking one button unchecks the other. An option that is neither constant leaves the choice as
// it was.
void CutItemCollectionPanel::SetSavingOption(int option)
{
    if (option == SeparateFiles) {
        m_impl->separateButton->setChecked(true);
    } else if (option == SingleFile) {
        m_impl->singleButton->setChecked(true);
    }
}

// The rows are scheduled for deletion, so pointers returned by AddItem must not be used
// afterwards.
void CutItemCollectionPanel::ClearItems()
{
    m_impl->collection->ClearItems();
}

// A value other than SegmentsMode selects the tips.
void CutItemCollectionPanel::SetPanelMode(int mode)
{
    const bool segments = mode == SegmentsMode;
    m_impl->saveLabel->setVisible(segments);
    m_impl->singleButton->setVisible(segments);
    m_impl->separateButton->setVisible(segments);
    m_impl->stack->setCurrentIndex(segments ? 1 : 0);
    m_impl->mode = segments ? 1 : 0;
    // Runs after mode is stored, since the header text depends on it.
    m_impl->Retranslate();
}

// Leaves the stack alone, so the rows keep their own enabled state and a row being saved can still
// be cancelled.
void CutItemCollectionPanel::SetControlsEnabled(bool enabled)
{
    m_impl->headerLabel->setEnabled(enabled);
    m_impl->saveLabel->setEnabled(enabled);
    m_impl->singleButton->setEnabled(enabled);
    m_impl->separateButton->setEnabled(enabled);
}

void CutItemCollectionPanel::EnsureItemVisible(Adapters::ICutItemCollectionDelegate* item)
{
    if (item) {
        m_impl->collection->EnsureItemVisible(item);
    }
}

void CutItemCollectionPanel::changeEvent(QEvent* event)
{
    // Only a language change needs work here; every event still goes on to the base class.
    if (event->type() == QEvent::LanguageChange && m_impl) {
        m_impl->Retranslate();
    }
    ZFrame::changeEvent(event);
}

} // namespace Zelmar::Ostrel::Details
