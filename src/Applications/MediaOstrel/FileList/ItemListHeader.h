#pragma once

#include "FileList/ConversionStatusInformator.h"

#include "ui/WidgetKit/ZFrame.h"

#include <cstdint>
#include <memory>

namespace Zelmar {

// The strip above the file list. Its normal page has the select-all box, the counter of checked
// and listed files, the remove-checked button and the total output size; its join page (while
// the list is merged into one output) the file count, the joined size, duration, output name
// with its edit button and the joined file's status. It holds no model: the conversion mediator
// pushes every number and text in through the setters.
class ItemListHeader : public ZFrame {
    Q_OBJECT
    Q_PROPERTY(QString descriptionTextStyle READ GetDescriptionTextStyle WRITE SetDescriptionTextStyle)

public:
    explicit ItemListHeader(QWidget* parent = nullptr);
    ~ItemListHeader() override;

    void SetSelectAllChecked(bool checked);
    void SetSelectedFilesCount(std::uint64_t count);
    void SetTotalFilesCount(std::uint64_t count);
    void SetOutputSize(const QString& size);
    void SetJoinedOutputSize(const QString& size);
    void SetDuration(const QString& duration);
    void SetOutputSizeVisible(bool visible);
    void SetJoinMode(int page);
    void SetJoinedFileName(const QString& name);
    void SetJoinedStatus(const DataItemStatus& status, const Proc::ProcessingError& error);
    void SetJoinedStatusDetails(const ConversionStatusInformator::StatusDetails& details);
    void SetRemoveButtonEnabled(bool enabled);

    QString GetDescriptionTextStyle() const;
    void SetDescriptionTextStyle(const QString& style);

signals:
    void SelectAllFiles(bool selected);
    void RemoveSelectedItems();
    void EditJoinedFileNameRequested(QWidget* requester);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void OnSelectAllStateChanged(int state);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Zelmar
