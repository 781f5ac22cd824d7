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

/// Whether the style sheets \a a and \a b are the same text apart from the numbers of their rgba()
/// colours: going from one to the other recolours but moves and resizes nothing.
bool differsOnlyInColours(QStringView a, QStringView b);

} // namespace detail

class LabelPrivate
{
public:
    explicit LabelPrivate(Label *owner, const QString &text);

    static LabelPrivate *get(Label *label) { return label->d_ptr.get(); }

    QColor resolvedColor() const;
    /// Whether the shown text was set through QLabel::setText() (not virtual) since the label last set it.
    bool baseTextChanged() const { return q->QLabel::text() != shownText; }
    /// Takes a text set through QLabel::setText() as the full text and announces it from the event loop.
    void followBaseText();
    void updateRenderedText();
    /// The width the text is elided into: the contents width, or the whole width when that is empty.
    int availableWidth() const;
    void applyTypographyFont();
    void applyTextColor();
    /// Sets the label's style sheet; when only colours change, the re-polish repaints the label without
    /// asking its layout for a new geometry.
    void applyStyleSheet(const QString &sheet);
    void showElisionTip();
    void positionElisionTip();

    Label *const q;
    Typography::FontRole typography = Typography::FontRole::Body;
    QString fullText;
    // What the label last handed to QLabel::setText(): the full text or its elided form.
    QString shownText;
    Label::TextColorRole colorRole = Label::Default;
    Qt::TextElideMode elideMode = Qt::ElideNone;
    bool userFont = false;
    // Set while the label applies its role's font, which is no font of the application's.
    bool applyingRoleFont = false;
    bool elided = false;
    QPointer<status_info::ToolTip> elisionTip;
    // The full text's advance in the font it was measured with.
    QString advanceText;
    QFont advanceFont;
    qreal fullTextAdvance = 0;
    // Set while the label shows its whole single-line text, measured in its current font: a resize
    // that leaves at least fullTextAdvance of width changes nothing.
    bool showsWholeLine = false;
    // The width the shown text was fitted to.
    int fittedWidth = -1;
};

} // namespace velora::textfields
