#pragma once

#include <memory>

#include <zuzezuza/basicinput/Button.h>

namespace velora::basicinput {

class CompoundButtonPrivate;

/*!
    A large button with a second, smaller line of text under its main text, for a title and a
    description. The second line also serves as the accessible description unless the application set
    another one.
*/
class VELORA_EXPORT CompoundButton : public Button
{
    Q_OBJECT
    /// The second line, in the Caption font; empty by default, which sizes and paints a plain button.
    Q_PROPERTY(QString secondaryText READ secondaryText WRITE setSecondaryText NOTIFY secondaryTextChanged)

public:
    explicit CompoundButton(QWidget *parent = nullptr);
    explicit CompoundButton(const QString &text, QWidget *parent = nullptr);
    CompoundButton(const QString &text, const QString &secondaryText, QWidget *parent = nullptr);
    ~CompoundButton() override;

    QString secondaryText() const;
    void setSecondaryText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

    /// The colour of the second line in the current state.
    QColor secondaryTextColor() const;
    /// The line of the second text inside the surface rectangle \a rect.
    QRectF secondaryPaintRect(const QRectF &rect) const;

Q_SIGNALS:
    void secondaryTextChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    QRectF contentPaintRect(const QRectF &surfaceRect) const override;

private:
    QFont secondaryFont() const;

    Q_DISABLE_COPY_MOVE(CompoundButton)

    std::unique_ptr<CompoundButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
