#pragma once

#include "core/InnerWidget_p.h"
#include "core/TextGrowth_p.h"
#include "core/Typography.h"
#include "core/VeloraElement.h"
#include "textfields/LineEdit.h"

#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace velora::basicinput {
class Button;
}

namespace velora::textfields {

class LineEdit;

namespace detail {

/// The height of a text field's input row, shared with the combo box: the theme's standard control
/// height. A line edit, a password box and a combo box side by side in a form show one height.
inline constexpr int kInputRowHeight = VeloraElement::Spacing {}.controlHeight.standard;

/// kInputRowHeight grown with the text of \a role that \a field shows, which larger font scales need.
inline int inputRowHeight(const VeloraElement &field, Typography::FontRole role)
{
    return velora::detail::grownHeight(kInputRowHeight, field, role);
}

// Fields that show a header above their input frame (password box, number box) share this geometry:
// a header line of Body text, a gap and the input row.
inline constexpr int kHeaderLineHeight = 20;
inline constexpr int kHeaderInputTop = 28;

inline int headerLineHeight(const VeloraElement &field)
{
    return velora::detail::grownHeight(kHeaderLineHeight, field, Typography::FontRole::Body);
}

inline int headeredInputTop(const VeloraElement &field, const QString &header)
{
    return header.isEmpty() ? 0
                            : velora::detail::grownHeight(kHeaderInputTop, field, Typography::FontRole::Body);
}

/// The input frame of \a field under \a header (none when empty), for input text of \a role.
inline QRect headeredInputRect(
    const VeloraElement &field, const QString &header, int width, Typography::FontRole role)
{
    return QRect(0, headeredInputTop(field, header), width, inputRowHeight(field, role));
}

/// What a text field's frame looks like in one state; an invalid bottom colour means no bottom line.
struct FrameLook
{
    QColor fill;
    QColor outline;
    QColor bottom;
    int bottomWidth = 0;
};

struct FrameState
{
    bool disabled = false;
    bool readOnly = false;
    bool focused = false;
    bool pressed = false;
    bool hovered = false;
};

/// The first matching row of the text-field state table.
FrameLook frameLook(const VeloraElement::Colors &colors, bool darkAppearance, const FrameState &state,
    int focusedWidth, int unfocusedWidth);

/*!
    Paints the rounded frame of a text field into \a rect: fill, 1 px outline and the bottom line
    resting on the bottom edge. With \a snap and a device transform that scales both axes alike, the
    rectangle and the strokes land on whole device pixels.
*/
void paintFrame(QPainter &painter, const QRectF &rect, const FrameLook &look, qreal radius, bool snap);

/// \a color composited onto \a background and made opaque.
QColor opaqueTextColor(const QColor &color, const QColor &background);

/*!
    Places one of a text field's own buttons (clear, reveal, spin, query) at \a leftToRight, its
    rectangle in a left-to-right field. Qt mirrors the text's padding in a right-to-left field, so the
    button goes to the mirrored place, at the end where the text keeps clear of it.
*/
void placeFieldButton(const QWidget *field, QWidget *button, const QRect &leftToRight);

} // namespace detail

class LineEditPrivate
{
public:
    explicit LineEditPrivate(LineEdit *owner);

    void applyThemeStyle();
    void applyThemePalette();
    void updateClearButtonVisibility();
    void placeClearButton();

    LineEdit *const q;
    QMargins contentMargins { 8, 4, 8, 4 };
    Typography::FontRole fontRole = Typography::FontRole::Body;
    velora::detail::InnerWidget<basicinput::Button> clearButton { q };
    bool clearButtonEnabled = true;
    int clearButtonSize = 24;
    // A look for a clear button of Qt's own, made through QLineEdit's setter, waits in the event loop.
    bool qtClearButtonCheckPending = false;
    QPoint clearButtonOffset { 4, 0 };
    int focusedBorderWidth = 2;
    int unfocusedBorderWidth = 1;
    bool frameVisible = true;
    bool hovered = false;
    bool focused = false;
};

} // namespace velora::textfields
