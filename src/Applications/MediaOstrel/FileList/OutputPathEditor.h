#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

namespace Zelmar {

class TranscoderModel;

// The pop-up in which the user renames one item's output file: the input name for reference,
// the output file name in a line that takes only valid file names, OK and Cancel. A name the file
// system would refuse is refused here with a message, and the pop-up stays open; it is never
// shortened or changed behind the user's back.
class OutputPathEditor : public QWidget {
    Q_OBJECT

public:
    OutputPathEditor(TranscoderModel* model, QWidget* parent = nullptr);
    ~OutputPathEditor() override;

    void SetItemUid(std::uint32_t uid);
    std::uint32_t GetItemUid() const { return m_uid; }

    // Empty when the name can be used as it is; otherwise what is wrong with it.
    static QString CheckFileName(const QString& name);

signals:
    void Closed();

public slots:
    void Accept();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows why the name cannot be used, or hides the message when it can.
    void ShowProblem(const QString& problem);
    struct Form;
    void Retranslate();

    std::unique_ptr<Form> m_form;
    TranscoderModel* m_model;
    std::uint32_t m_uid = 0;
};

} // namespace Zelmar
