#pragma once

#include <QPushButton>

#include <memory>

namespace Zelmar::Ostrel {

// A tool button of the editor's tool bar with a small indicator in its corner that shows the
// tool has an applied edit. The indicator's pictures come from the style sheet.
class EffectsToolBarButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment indicatorAlignment READ GetIndicatorAlignment WRITE SetIndicatorAlignment)
    Q_PROPERTY(QString indicatorIcon READ GetIndicatorIcon WRITE SetIndicatorIcon)
    Q_PROPERTY(QString indicatorIconChecked READ GetIndicatorIconChecked WRITE SetIndicatorIconChecked)
public:
    explicit EffectsToolBarButton(QWidget* parent = nullptr);
    ~EffectsToolBarButton() override;

    void SetIndicatorVisible(bool visible);
    bool IsIndicatorVisible() const;

    Qt::Alignment GetIndicatorAlignment() const;
    void SetIndicatorAlignment(Qt::Alignment alignment);
    QString GetIndicatorIcon() const;
    void SetIndicatorIcon(const QString& path);
    QString GetIndicatorIconChecked() const;
    void SetIndicatorIconChecked(const QString& path);

private:
    void ShowPixmap(bool checked);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Zelmar::Ostrel
