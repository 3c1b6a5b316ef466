#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace Zelmar::Ostrel {

// The slim panel shown while the core analyses several newly added files: "Analyzing files...",
// a counter such as 03/12, a progress bar and a button that cancels the loading.
class FilePreloadingWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor accentColor READ GetAccentColor WRITE SetAccentColor)

public:
    explicit FilePreloadingWidget(QWidget* parent = nullptr);
    ~FilePreloadingWidget() override;

    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    void ShowCounts(int loaded, int total);

    QColor GetAccentColor() const;
    void SetAccentColor(const QColor& color);

signals:
    void Canceled();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Form;
    void Retranslate();

    std::unique_ptr<Form> m_form;
};

} // namespace Zelmar::Ostrel
