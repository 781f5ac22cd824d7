#pragma once

#include <memory>

#include <zuzezuza/basicinput/Button.h>

namespace velora::basicinput {

class ToggleButtonPrivate;

/*!
    A checkable button with an optional third, partially checked state. Checked and partially checked
    both keep Qt's checked flag set; a change of that flag from outside (setChecked(), a button group)
    comes back as Checked or Unchecked.
*/
class VELORA_EXPORT ToggleButton : public Button
{
    Q_OBJECT
    /// Clicks cycle Unchecked, Checked, PartiallyChecked; off by default.
    Q_PROPERTY(bool threeState READ isThreeState WRITE setThreeState NOTIFY threeStateChanged)
    /// Unchecked by default.
    Q_PROPERTY(Qt::CheckState checkState READ checkState WRITE setCheckState NOTIFY checkStateChanged)

public:
    explicit ToggleButton(QWidget *parent);
    explicit ToggleButton(const QString &text = QString(), QWidget *parent = nullptr);
    ~ToggleButton() override;

    bool isThreeState() const;
    void setThreeState(bool threeState);
    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);

    void onThemeUpdated() override;

Q_SIGNALS:
    void threeStateChanged();
    void checkStateChanged(Qt::CheckState state);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(ToggleButton)

    std::unique_ptr<ToggleButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
