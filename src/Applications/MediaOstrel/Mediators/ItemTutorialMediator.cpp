/*
 * Points the tour's row tooltips at the first visible list row. Scrolling and several of the
 * model's events end in Impl::Update, which reads the join mode, lets FindRow pick a row and drops
 * the area when none fits. The steps in m_steps are the common source: UpdateTexts writes their
 * translated texts, CreateArea and AddTooltip build tooltips from them, and Retranslate brings the
 * texts to tooltips that exist already. The texts must be filled before the first Update, so
 * Impl's constructor does that and the outer constructor calls Update afterwards.
 */
#include "Mediators/ItemTutorialMediator.h"

#include "FileList/DataItemWidget.h"
#include "FileList/MediaFileListRoles.h"
#include "MainWindow/DragDropListView.h"
#include "Tutorials/HelpSystem/HelpComponents.h"
#include "Utils/TranscoderModelEventGUIAdapter.h"
#include "media/OstrelCore/TranscoderModel.h"

#include <QCoreApplication>
#include <QPointer>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace Zelmar {
namespace Ostrel {

namespace {

// One tooltip of the row: id is its key in lookups, order its place among its siblings, and
// objectNames the widgets inside the row that it covers. The text stays empty until UpdateTexts
// fills it.
struct TooltipData {
    QString id;
    int order;
    QStringList objectNames;
    QMargins margins;
    int placement;
    QString text;
};

using namespace GUI::PlacementUtils;

// AddTooltip compares the order numbers, so a new step needs one that fits between its neighbours.
// It also needs an entry in UpdateTexts, or its tooltip stays blank.
std::vector<TooltipData> BuildSteps()
{
    return {
        { QStringLiteral("Selection"), 0, { QStringLiteral("selectItemCheckBox") }, QMargins(2, 2, 2, 2), Below, {} },
        { QStringLiteral("Preview"), 1, { QStringLiteral("videoPreview") }, QMargins(-5, -5, -5, -5), RightOf, {} },
        { QStringLiteral("InfoBefore"), 2, { QStringLiteral("beforeConversionInfoFrame") }, QMargins(3, -5, 0, -5),
            Below, {} },
        { QStringLiteral("OutputName"), 3, { QStringLiteral("outputFileNameEditButton") }, QMargins(0, 0, 0, 0), Below,
            {} },
        { QStringLiteral("SizeAndQuality"), 4, { QStringLiteral("outputQualityWidget") }, QMargins(0, 0, 0, 0), Below,
            {} },
        { QStringLiteral("EditFile"), 5, { QStringLiteral("editItemButton") }, QMargins(0, 0, 0, 0), Below, {} },
    };
}

// A joined list has one output: choosing, naming and sizing single rows mean nothing there.
const std::set<QString>& JoinHiddenSteps()
{
    // Each id here must also stand in BuildSteps, because GetTooltipData throws for an unknown one
    // when join mode ends.
    static const std::set<QString> steps
        = { QStringLiteral("OutputName"), QStringLiteral("Selection"), QStringLiteral("SizeAndQuality") };
    return steps;
}

// A row whose StatusRole holds another value gets no area.
constexpr int ReadyStatus = 1;

} // namespace

class ItemTutorialMediator::Impl : public ITranscoderModelEvent {
public:
    Impl(TranscoderModel& model, DragDropListView* fileList, std::shared_ptr<HelpSystem::TutorialComponent> parent,
        std::shared_ptr<HelpSystem::ITargetHighlighter> highlighter)
        : m_model(model)
        , m_view(fileList)
        , m_parent(std::move(parent))
        , m_highlighter(std::move(highlighter))
        , m_adapter(this)
        , m_joinMode(model.IsJoinModeEnabled())
        , m_steps(BuildSteps())
    {
        if (m_view) {
            // The view is both sender and receiver, so this connection does not end with Impl; the
            // destructor has to cut it, or the lambda would run on a dead object.
            QObject::connect(
                m_view.data(), &DragDropListView::Scrolled, m_view.data(), [this] { Update(); }, Qt::DirectConnection);
        }
        m_model.RegisterEventHandler(&m_adapter);
        UpdateTexts();
    }

    ~Impl() override
    {
        m_model.UnregisterEventHandler(&m_adapter);
        if (m_view) {
            QObject::disconnect(m_view.data(), &DragDropListView::Scrolled, m_view.data(), nullptr);
        }
    }

    void OnStatusChanged(unsigned int) override { Update(); }
    void OnItemAdded(unsigned int) override { Update(); }
    void OnItemsAdded(const std::vector<unsigned int>&) override { Update(); }
    void OnItemChanged(unsigned int) override { }
    void OnItemRemoved(unsigned int) override { Update(); }
    void OnAllTranscodingCompleted(bool, const PathList&) override { }
    void OnAllTranscodingAborted(const PathList&) override { }

    // Returns a reference into m_steps, so that UpdateTexts can write through it. An unknown id
    // throws std::logic_error, which means that tooltips under the area must have ids from
    // BuildSteps.
    TooltipData& GetTooltipData(const QString& id)
    {
        for (TooltipData& step : m_steps) {
            if (step.id == id) {
                return step;
            }
        }
        throw std::logic_error("Invalid ID");
    }

    void UpdateTexts()
    {
        const std::map<QString, QString> texts = {
            { QStringLiteral("Selection"), Tr(QT_TRANSLATE_NOOP("Tutorial", "Check files you want to convert.")) },
            { QStringLiteral("Preview"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Preview your audio and video files BEFORE and AFTER editing.")) },
            { QStringLiteral("InfoBefore"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Here you can find information about your file BEFORE conversion.")) },
            { QStringLiteral("OutputName"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "To edit the output file name, click here.")) },
            { QStringLiteral("SizeAndQuality"),
                Tr(QT_TRANSLATE_NOOP("Tutorial", "Optimize the size and quality of the output file.")) },
            { QStringLiteral("EditFile"), Tr(QT_TRANSLATE_NOOP("Tutorial", "Edit files before conversion.")) },
        };
        for (const auto& [id, text] : texts) {
            GetTooltipData(id).text = text;
        }
    }

    void Update()
    {
        // The model's status flags do not change with join mode, so every look at the rows
        // also looks at the mode.
        const bool joinBefore = m_joinMode;
        m_joinMode = m_model.IsJoinModeEnabled();
        bool found = false;
        // The row search already sees the new mode, so a freshly built area has the right
        // tooltips. The join update below then changes nothing; it matters for an area that is
        // kept.
        FindRow(found);
        // Each early return in FindRow leaves found false, so a row that scrolled away, is loading
        // or left the ready status loses its area.
        if (!found && m_area) {
            RemoveArea();
        }
        if (joinBefore != m_joinMode) {
            UpdateJoinTooltips();
        }
    }

    // Tooltips get their text when they are built, so a new language has to be handed to those
    // that exist. UpdateTexts must have run before, as the texts come from m_steps.
    void Retranslate(const std::shared_ptr<HelpSystem::TutorialComponent>& root)
    {
        HelpSystem::TutorialIterator::ForEachTreeNode(
            root,
            [this](const std::shared_ptr<HelpSystem::TutorialComponent>& node) {
                if (auto tooltip = std::dynamic_pointer_cast<HelpSystem::TooltipComponent>(node)) {
                    tooltip->SetText(GetTooltipData(tooltip->GetID()).text);
                }
            },
            [](const std::shared_ptr<HelpSystem::TutorialComponent>&) { return true; });
    }

    // Null while no row is covered; the outer class reads it directly.
    std::shared_ptr<HelpSystem::TutorialComponent> m_area;

private:
    static QString Tr(const char* text) { return QCoreApplication::translate("Tutorial", text); }

    void FindRow(bool& found)
    {
        if (!m_view || !m_view->model() || m_view->model()->rowCount(QModelIndex()) == 0) {
            return;
        }
        // Probes a point 3 pixels in from the top left corner, so a row that is partly scrolled
        // out can still count as the first.
        QModelIndex index = m_view->indexAt(m_view->rect().topLeft() + QPoint(3, 3));
        if (!index.isValid()) {
            return;
        }
        // In join mode row 0 is passed over for row 1. If row 0 is alone in the list, sibling
        // gives an invalid index and no area is made; a list scrolled to row 2 keeps row 2.
        if (m_joinMode && index.row() == 0) {
            index = index.sibling(1, index.column());
            if (!index.isValid()) {
                return;
            }
        }
        if (index.data(StatusRole).toInt() != ReadyStatus) {
            return;
        }
        auto* row = qobject_cast<DataItemWidget*>(m_view->indexWidget(index));
        if (!row || row->IsLoadingMode()) {
            return;
        }
        // Set before CreateArea, whose tooltips look up their widgets through m_row.
        m_row = row;
        const unsigned int uid = index.data(ItemUidRole).toUInt();
        // toUInt gives 0 when the role holds no number, and 0 is also what m_uid holds while there
        // is no area.
        if (uid == 0) {
            return;
        }
        // Going from uid 5 to uid 7 replaces the area, while repeated events on 7 keep it. m_uid
        // is set last because RemoveArea zeroes it.
        if (uid != m_uid) {
            RemoveArea();
            CreateArea(row);
            m_uid = uid;
        }
        // The row's area is always the first thing the tour explains.
        if (m_parent && !m_parent->HasChild(m_area)) {
            m_parent->Add(m_area, 0);
        }
        found = true;
    }

    void CreateArea(QWidget* row)
    {
        m_area = std::make_shared<HelpSystem::TutorialAreaComponent>(
            QStringLiteral("Item"), GUI::Target({ row }, 0, 0, 0, 0), m_highlighter, GUI::PlacementUtils::AroundArea);
        for (const TooltipData& step : m_steps) {
            if (m_joinMode && JoinHiddenSteps().count(step.id)) {
                continue;
            }
            AddTooltip(step);
        }
    }

    // Inserts before the first child with a higher order and ignores a step that is already there.
    // With Preview (1), InfoBefore (2) and EditFile (5) present, OutputName (3) stops at EditFile
    // and goes in at index 2. When no child has a higher order, -1 is passed.
    void AddTooltip(const TooltipData& step)
    {
        int insertAt = -1;
        for (std::size_t i = 0; i < m_area->GetChildrenCount(); ++i) {
            const QString childId = m_area->GetChild(i)->GetID();
            if (childId == step.id) {
                return;
            }
            if (insertAt < 0 && GetTooltipData(childId).order > step.order) {
                insertAt = int(i);
            }
        }
        m_area->Add(std::make_shared<HelpSystem::TooltipComponent>(
                        step.id, step.text, MakeTarget(step.objectNames, step.margins), m_highlighter, step.placement),
            insertAt);
    }

    // Searches the row's whole subtree; a name without a match adds no widget, and a row widget
    // that is already deleted gives an empty target.
    GUI::Target MakeTarget(const QStringList& names, const QMargins& margins) const
    {
        if (!m_row) {
            return GUI::Target();
        }
        QList<QWidget*> widgets;
        for (const QString& name : names) {
            widgets += m_row->findChildren<QWidget*>(name);
        }
        return GUI::Target(widgets, margins);
    }

    // The area leaves the tree before the pointer is dropped. m_uid returns to 0 so that the same
    // item gets a new area when it comes into sight again.
    void RemoveArea()
    {
        if (m_parent && m_area) {
            m_parent->Remove(m_area);
        }
        m_area.reset();
        m_uid = 0;
    }

    // May run on an area that already fits the mode: a missing child is not removed twice, and
    // AddTooltip skips one that is present.
    void UpdateJoinTooltips()
    {
        if (!m_area) {
            return;
        }
        for (const QString& id : JoinHiddenSteps()) {
            if (m_joinMode) {
                if (auto child = m_area->FindChild(id)) {
                    m_area->Remove(child);
                }
            } else {
                AddTooltip(GetTooltipData(id));
            }
        }
    }

    TranscoderModel& m_model;
    QPointer<DragDropListView> m_view;
    std::shared_ptr<HelpSystem::TutorialComponent> m_parent;
    std::shared_ptr<HelpSystem::ITargetHighlighter> m_highlighter;
    TranscoderModelEventGUIAdapter m_adapter;
    bool m_joinMode;
    // Becomes null by itself when the row widget is deleted.
    QPointer<QWidget> m_row;
    unsigned int m_uid = 0;
    std::vector<TooltipData> m_steps;
};

ItemTutorialMediator::ItemTutorialMediator(TranscoderModel& model, DragDropListView* fileList,
    std::shared_ptr<HelpSystem::TutorialComponent> parent, std::shared_ptr<HelpSystem::ITargetHighlighter> highlighter)
    : m_impl(std::make_unique<Impl>(model, fileList, std::move(parent), std::move(highlighter)))
{
    // Covers a row that was in the list before the model's events were listened to.
    m_impl->Update();
}

ItemTutorialMediator::~ItemTutorialMediator() = default;

void ItemTutorialMediator::Retranslate()
{
    // The steps come first: the tooltips that join mode hides are not in the tree now and take
    // their text from the steps when they return.
    m_impl->UpdateTexts();
    if (m_impl->m_area) {
        m_impl->Retranslate(m_impl->m_area);
    }
}

void ItemTutorialMediator::Update()
{
    m_impl->Update();
}

std::shared_ptr<HelpSystem::TutorialComponent> ItemTutorialMediator::GetArea() const
{
    return m_impl->m_area;
}

} // namespace Ostrel
} // namespace Zelmar
