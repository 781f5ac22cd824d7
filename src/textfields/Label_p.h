#pragma once

#include "textfields/Label.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>

namespace velora::status_info {
class ToolTip;
}

namespace velora::textfields {

namespace detail {

inline constexpr QLatin1StringView kLabelColorBegin("/* ZuzezuZa.Label.TextColor.Begin */");
inline constexpr QLatin1StringView kLabelColorEnd("/* ZuzezuZa.Label.TextColor.End */");

/// \a sheet without the label's colour blocks; an unterminated block runs to the end.
QString withoutManagedColorStyle(const QString &sheet);

} // namespace detail

class LabelPrivate
{
public:
    explicit LabelPrivate(Label *owner, const QString &text);

    QColor resolvedColor() const;
    void updateRenderedText();
    /// The width the text is elided into: the contents width, or the whole width when that is empty.
    int availableWidth() const;
    void applyTypographyFont();
    void applyTextColor();
    void showElisionTip();
    void positionElisionTip();

    Label *const q;
    Typography::FontRole typography = Typography::FontRole::Body;
    QString fullText;
    Label::TextColorRole colorRole = Label::Default;
    Qt::TextElideMode elideMode = Qt::ElideNone;
    bool userFont = false;
    bool elided = false;
    QPointer<status_info::ToolTip> elisionTip;
    // The full text's advance in the font it was measured with.
    QString advanceText;
    QFont advanceFont;
    qreal fullTextAdvance = 0;
    // Set while the label shows its whole single-line text, measured in its current font: a resize
    // that leaves at least fullTextAdvance of width changes nothing.
    bool showsWholeLine = false;
};

} // namespace velora::textfields
