#pragma once

#include "core/InnerWidget_p.h"
#include "core/Typography.h"
#include "core/VeloraGlobal.h"
#include "textfields/TextEdit.h"

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QTextEdit>

namespace velora::scrolling {
class ScrollBar;
}

namespace velora::textfields {

class TextEdit;

/// The transparent editor inside a TextEdit.
class VELORA_EXPORT InnerTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit InnerTextEdit(TextEdit *owner);
    ~InnerTextEdit() override;

    void setMargins(int left, int top, int right, int bottom)
    {
        setViewportMargins(left, top, right, bottom);
    }
    QMargins margins() const { return viewportMargins(); }

    QPointer<TextEdit> owner;
    bool composing = false;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};

class VELORA_EXPORT TextEditHeightAnimation : public QVariantAnimation
{
    Q_OBJECT

public:
    using QVariantAnimation::QVariantAnimation;
    ~TextEditHeightAnimation() override;

    int targetHeight = 0;
    bool animateNext = false;
    bool programmaticChange = false;
    bool snapNext = false;
};

class TextEditPrivate
{
public:
    explicit TextEditPrivate(TextEdit *owner);

    int effectiveLineHeight() const;
    int gap() const;
    void applyThemeStyle();
    void applyEditorPalette();
    void applyBlockCenterFormat();
    void updateHeightForContent();
    void scheduleHeightForContentUpdate();
    void applyHeight(int height);
    /// Whether the field takes the height its layout gives instead of sizing itself by its lines: with
    /// an expanding vertical size policy or with no line limit (maxVisibleLines 0).
    bool fillsItsRoom() const;
    /// In a field that fills its room, shows the overlay bar exactly while the text does not fit.
    void updateOverflowFromRange();
    /// Places the editor and the overlay bar inside the frame.
    void layoutChildren();
    void onInnerTextChanged();
    void replaceText(const QString *text);
    void restoreScrollPosition(bool hadRange, int value, bool atEnd, bool atStart);
    /// Cuts the field's ties to @p editor: its signals and its events no longer reach the field.
    void releaseEditor(InnerTextEdit *editor);

    TextEdit *const q;
    velora::detail::InnerWidget<InnerTextEdit> inner { q };
    velora::detail::InnerWidget<scrolling::ScrollBar> scrollBar { q };
    bool updatingFormat = false;
    bool updatingHeight = false;
    bool heightUpdateScheduled = false;
    bool overflowing = false;
    /// Set while the field fills its room (see fillsItsRoom()); it then keeps no fixed height.
    bool filling = false;
    /// The height the field asks its layout for: its lines between the line limits.
    int hintHeight = 0;
    /// Fewest pixels the field is tall while it fills its room: minVisibleLines lines.
    int leastHeight = 0;
    QMargins contentMargins { 8, 4, 8, 4 };
    Typography::FontRole fontRole = Typography::FontRole::Body;
    bool hovered = false;
    bool focused = false;
    int focusedBorderWidth = 2;
    int unfocusedBorderWidth = 1;
    int lineHeight = 0; ///< set by the application; 0 follows the font role's line height
    int minVisibleLines = 1;
    int maxVisibleLines = 4;
    bool tabChangesFocus = false;
    bool scrollChainingEnabled = false;
    QString placeholder;
};

namespace detail {

/// Height of the first rendered line of \a edit's document, at least the font's line spacing; 1 for null.
VELORA_EXPORT int renderedLineHeight(QTextEdit *edit);
/// The height animation a TextEdit carries as its child, or null.
VELORA_EXPORT TextEditHeightAnimation *heightAnimationFor(TextEdit *edit);

} // namespace detail

} // namespace velora::textfields
