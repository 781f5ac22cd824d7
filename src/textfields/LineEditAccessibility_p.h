#pragma once

#include "core/TextBoundaryAccessibility_p.h"

#include <QtWidgets/QAccessibleWidget>

QT_BEGIN_NAMESPACE
class QLineEdit;
QT_END_NAMESPACE

/*!
    Accessibility of the single-line text field. It reads as Qt's own line edit does (an editable text
    named by its label, described by its placeholder, masked while it echoes no plain text), but
    answers the boundary queries of a screen reader with the library's bounded search: Qt's own loop
    without end at the end of a text or on a text without a word in it, which would hang the
    application on the first word query of a reader whose cursor is at the end of the field.
*/
namespace velora::textfields::detail {

/*!
    The interface of a line edit: its value, states, text and editable text. Fields derived from the
    line edit that read differently build on it and change what assistive technology may read through
    exposedText(); offsets of the text interface are offsets of that text, edits go to the real text.
*/
class LineEditAccessible : public QAccessibleWidget,
                           public accessibility::detail::TextBoundaryInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineEditAccessible(QLineEdit *edit);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString &text) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString &text) override;
    void replaceText(int startOffset, int endOffset, const QString &text) override;

protected:
    QLineEdit *lineEdit() const;
    /// What assistive technology may read of the text: the text itself, or what the field shows of
    /// a hidden one (one mask character per character, nothing without echo).
    virtual QString exposedText() const;
};

/// Installs the factory for the line edit once per process.
void ensureLineEditAccessibilityFactory();

} // namespace velora::textfields::detail
