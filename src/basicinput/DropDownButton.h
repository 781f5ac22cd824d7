#pragma once

#include <zuzezuza/basicinput/Button.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QMenu>

#include <memory>

namespace velora::basicinput {

class DropDownButtonPrivate;

/*!
    A button that opens a QMenu below itself and shows a chevron at its trailing edge.

    With a menu set, a left press, Alt+Down, F4, Return, Enter or Space opens the menu instead of
    clicking; without one it is an ordinary button with a chevron. The button paints pressed while the
    menu is open and its open state follows the menu, whoever opens or closes it. The menu is borrowed:
    the button never owns or deletes it, and forgets it when it is destroyed.
*/
class VELORA_EXPORT DropDownButton : public Button
{
    Q_OBJECT
    /// The menu to open; none by default. Not owned.
    Q_PROPERTY(QMenu *menu READ menu WRITE setMenu NOTIFY menuChanged)
    /// Whether the menu is showing. Setting it only changes the painting and the notifications; it
    /// never shows or hides the menu.
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY openChanged)
    /// The chevron's glyph; ChevronDown by default.
    Q_PROPERTY(QString chevronGlyph READ chevronGlyph WRITE setChevronGlyph NOTIFY chevronChanged)
    /// The chevron's font family; the library's icon font by default.
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily WRITE setIconFontFamily NOTIFY chevronChanged)
    /// The chevron's pixel size, -16,384 to 16,384; 12 by default.
    Q_PROPERTY(int chevronSize READ chevronSize WRITE setChevronSize NOTIFY chevronChanged)
    /// x: the chevron's distance from the trailing edge; y: its shift down from the centre. Each -16,384
    /// to 16,384; (12, 0) by default.
    Q_PROPERTY(QPoint chevronOffset READ chevronOffset WRITE setChevronOffset NOTIFY chevronChanged)
    /// The chevron's bounce, 0 to 1; driven by the press animation.
    Q_PROPERTY(double pressProgress READ pressProgress WRITE setPressProgress NOTIFY pressProgressChanged)

public:
    explicit DropDownButton(QWidget *parent = nullptr);
    explicit DropDownButton(const QString &text, QWidget *parent = nullptr);
    ~DropDownButton() override;

    QMenu *menu() const;
    void setMenu(QMenu *menu);
    bool isOpen() const;
    void setOpen(bool open);
    /// The same as setOpen(): changes only the painting and the notifications, never the menu.
    void setIsOpen(bool open);

    QString chevronGlyph() const;
    void setChevronGlyph(const QString &glyph);
    /// The chevron's family; hides the button's glyph family getter.
    QString iconFontFamily() const;
    void setIconFontFamily(const QString &family);
    int chevronSize() const;
    /// Not clamped; a negative size counts as 0 in the reserved width.
    void setChevronSize(int size);
    QPoint chevronOffset() const;
    void setChevronOffset(const QPoint &offset);
    double pressProgress() const;
    /// Clamped to 0..1; NaN counts as 0.
    void setPressProgress(double progress);

    /// The width kept free for the chevron at the trailing edge.
    int chevronReserveWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void menuChanged();
    void openChanged();
    void chevronChanged();
    void pressProgressChanged(double progress);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QRectF contentPaintRect(const QRectF &surfaceRect) const override;

    /// Creates the press animation; does nothing when it exists.
    void initAnimation();

private:
    Q_DISABLE_COPY_MOVE(DropDownButton)
    std::unique_ptr<DropDownButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
