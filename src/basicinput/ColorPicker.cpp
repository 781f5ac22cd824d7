/*
 * Keeps one colour in step across a spectrum square, a hue strip, a preview, two sliders and five
 * text fields. Changes from these inputs end in setColor, which derives hue, saturation and value,
 * refills the parts through updateFromColor, notifies accessibility and emits colorChanged last.
 * Hue, saturation and value are stored beside the colour because grey and black cannot carry them.
 * Two flags keep the loop in order: updating silences the sliders and fields while they are being
 * refilled, and paneAnnounces lets the strip, the square and the brightness slider send their own
 * accessibility notice after setColor returns. The parts are held by pointers that may become
 * null, so they are checked before use.
 */
#include "basicinput/ColorPicker.h"

#include "basicinput/ColorPickerAccessibility_p.h"
#include "basicinput/ColorPickerHex_p.h"
#include "basicinput/ColorPicker_p.h"
#include "basicinput/Slider.h"
#include "core/AnchorLayout.h"
#include "core/TextGrowth_p.h"
#include "textfields/Label.h"
#include "textfields/LineEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace velora::basicinput {

namespace {

// The width of the labels before the sliders and fields, for Body text at font scale 1.
constexpr int kLabelColumnWidth = 48;

// qFuzzyCompare is relative and finds nothing close to zero, so both sides are moved up by 1.
// Comparing 0 with 1e-13 directly reports a change; comparing 1 with 1 + 1e-13 does not.
bool fuzzyChanged(double before, double after)
{
    return !qFuzzyCompare(1.0 + before, 1.0 + after);
}

// NaN needs its own branch: it fails both comparisons in std::clamp and would come out unchanged.
double clampUnit(double x)
{
    if (std::isnan(x))
        return 0.0;
    return std::clamp(x, 0.0, 1.0);
}

QString pickerText(const char *text)
{
    return QCoreApplication::translate("velora::basicinput::ColorPicker", text);
}

} // namespace

// Hue, saturation and value hold no alpha, so it is carried over from the current colour; an
// invalid colour counts as opaque.
QColor ColorPickerPrivate::colorFromHsv() const
{
    return QColor::fromHsvF(
        float(hue), float(saturation), float(value), color.isValid() ? color.alphaF() : 1.0f);
}

void ColorPickerPrivate::repaintPanes()
{
    for (QWidget *pane : std::initializer_list<QWidget *> { spectrum, hueBar, previewPane }) {
        if (pane)
            pane->update();
    }
}

// Writes the current colour into the parts that still exist. Text typed into a field but not yet
// confirmed with Enter is replaced.
void ColorPickerPrivate::updateFromColor()
{
    // Slider::setValue emits valueChanged, which leads back to setValueFromSlider and
    // setAlphaFromSlider. Without the flag the rounded position would overwrite the exact value:
    // 0.504 sets the slider to 50, which would come back as 0.5.
    updating = true;
    const std::pair<textfields::LineEdit *, int> channels[] = {
        { redEdit, color.red() },
        { greenEdit, color.green() },
        { blueEdit, color.blue() },
        { alphaEdit, color.alpha() },
    };
    for (const auto &[edit, channel] : channels) {
        if (edit)
            edit->setText(QString::number(channel));
    }
    if (textfields::LineEdit *edit = hexEdit)
        edit->setText(detail::colorToHex(color, alphaEnabled));
    if (Slider *slider = valueSlider)
        slider->setValue(int(std::lround(100.0 * value)));
    if (Slider *slider = alphaSlider)
        slider->setValue(color.alpha());
    repaintPanes();
    updating = false;
}

// Turns a position from 0 to 100 into a value from 0 to 1, so 25 becomes 0.25, and rebuilds the
// colour with the stored hue and saturation.
void ColorPickerPrivate::setValueFromSlider(int position)
{
    if (updating)
        return;
    const double old = value;
    value = clampUnit(position / 100.0);
    // A slot on colorChanged may delete the picker, and this private object with it. The guard is
    // a local variable, so it can still be read after setColor returns.
    const QPointer<ColorPicker> self(q);
    paneAnnounces = true;
    q->setColor(colorFromHsv());
    if (!self)
        return;
    paneAnnounces = false;
    // The value was stored before setColor ran, so setColor could not compare it with the earlier
    // one; the change is announced from here.
    if (fuzzyChanged(old, value))
        detail::notifyColorPickerSpectrumChanged(spectrum);
}

// Only the alpha channel is replaced. Hue, saturation and value are not written here, and setColor
// does the refilling and notifying.
void ColorPickerPrivate::setAlphaFromSlider(int position)
{
    if (updating)
        return;
    QColor next = color;
    next.setAlpha(std::clamp(position, 0, 255));
    q->setColor(next);
}

// Builds the parts from the bottom up, because an anchor needs its target widget to exist: the
// fields stand on the picker's lower edge, the sliders on the fields, and the three panes on the
// sliders.
void ColorPickerPrivate::initUi()
{
    auto *layout = new AnchorLayout(q);
    const VeloraElement::Spacing spacing = q->themeSpacing();
    const int padding = spacing.padding.card;
    const int gap = spacing.gap.normal;
    const int rowSpacing = spacing.gap.tight;
    using Edge = AnchorLayout::Edge;
    const auto anchor = [](QWidget *target, Edge edge, int offset) {
        AnchorLayout::Anchor a;
        a.target = target;
        a.edge = edge;
        a.offset = offset;
        return a;
    };
    const auto row = [&](QWidget *parent, const char *labelText, QWidget *input) {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(rowSpacing);
        auto *label = new textfields::Label(pickerText(labelText), parent);
        label->setTextColorRole(textfields::Label::Primary);
        label->setFixedWidth(kLabelColumnWidth);
        line->addWidget(label);
        // The stretch of 1 gives the input all the width that the fixed label column leaves.
        line->addWidget(input, 1);
        return line;
    };

    auto *inputs = new QWidget(q);
    inputs->setObjectName(QStringLiteral("ColorPicker.InputsPanel"));
    auto *inputsLayout = new QVBoxLayout(inputs);
    inputsLayout->setContentsMargins(0, 0, 0, 0);
    inputsLayout->setSpacing(rowSpacing);
    const auto field = [&](QWidget *parent, const char *labelText, QLayout *into) {
        auto *edit = new textfields::LineEdit(parent);
        edit->setClearButtonEnabled(false);
        QString name = pickerText(labelText);
        // Drops the colon for screen readers, so "Red:" is read as "Red". The last character goes
        // whatever it is, so a translated label has to end in a one-character mark as well.
        name.chop(1);
        edit->setAccessibleName(name);
        auto *line = row(parent, labelText, edit);
        if (auto *box = qobject_cast<QBoxLayout *>(into))
            box->addLayout(line);
        return edit;
    };
    auto *hex = field(inputs, QT_TR_NOOP("Hex:"), inputsLayout);
    auto *red = field(inputs, QT_TR_NOOP("Red:"), inputsLayout);
    auto *green = field(inputs, QT_TR_NOOP("Green:"), inputsLayout);
    auto *blue = field(inputs, QT_TR_NOOP("Blue:"), inputsLayout);
    // Label and field sit in a widget of their own, so that setAlphaEnabled can hide both by
    // hiding one row.
    auto *alphaRow = new QWidget(inputs);
    auto *alphaFieldLayout = new QVBoxLayout(alphaRow);
    alphaFieldLayout->setContentsMargins(0, 0, 0, 0);
    alphaFieldLayout->setSpacing(0);
    auto *alpha = field(alphaRow, QT_TR_NOOP("Alpha:"), alphaFieldLayout);
    // The alpha slider, read first, is "Alpha" already: two stops of one name cannot be told apart.
    alpha->setAccessibleName(pickerText(QT_TRANSLATE_NOOP("velora::basicinput::ColorPicker", "Alpha value")));
    inputsLayout->addWidget(alphaRow);
    hexEdit = hex;
    redEdit = red;
    greenEdit = green;
    blueEdit = blue;
    alphaEdit = alpha;
    alphaFieldRow = alphaRow;

    // Limits the characters and the length only: "#12" and an empty text pass too, and hexToColor
    // decides in handleHexEdited whether they make a colour.
    hex->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^#?[0-9A-Fa-f]{0,8}$")), hex));
    for (textfields::LineEdit *channel : { red, green, blue, alpha })
        channel->setValidator(new QIntValidator(0, 255, channel));
    // The fields act on Enter alone, so a half-typed number does not change the colour.
    QObject::connect(hex, &QLineEdit::returnPressed, q, &ColorPicker::handleHexEdited);
    for (textfields::LineEdit *channel : { red, green, blue, alpha })
        QObject::connect(channel, &QLineEdit::returnPressed, q, &ColorPicker::handleChannelEdited);

    AnchorLayout::Anchors inputsAnchors;
    inputsAnchors.left = anchor(q, AnchorLayout::Left, padding);
    inputsAnchors.right = anchor(q, AnchorLayout::Right, -padding);
    inputsAnchors.bottom = anchor(q, AnchorLayout::Bottom, -padding);
    layout->addAnchoredWidget(inputs, inputsAnchors);

    auto *sliders = new QWidget(q);
    sliders->setObjectName(QStringLiteral("ColorPicker.SlidersPanel"));
    auto *slidersLayout = new QVBoxLayout(sliders);
    slidersLayout->setContentsMargins(0, 0, 0, 0);
    slidersLayout->setSpacing(rowSpacing);
    auto *brightness = new Slider(Qt::Horizontal, sliders);
    brightness->setAccessibleName(
        pickerText(QT_TRANSLATE_NOOP("velora::basicinput::ColorPicker", "Brightness")));
    brightness->setRange(0, 100);
    // Set before valueChanged is connected below, so the starting positions do not come back as
    // edits.
    brightness->setValue(100);
    slidersLayout->addLayout(row(sliders, QT_TR_NOOP("Value:"), brightness));
    auto *opacityRow = new QWidget(sliders);
    auto *alphaSliderLayout = new QVBoxLayout(opacityRow);
    alphaSliderLayout->setContentsMargins(0, 0, 0, 0);
    alphaSliderLayout->setSpacing(0);
    auto *opacity = new Slider(Qt::Horizontal, opacityRow);
    opacity->setAccessibleName(pickerText(QT_TRANSLATE_NOOP("velora::basicinput::ColorPicker", "Alpha")));
    opacity->setRange(0, 255);
    opacity->setValue(255);
    alphaSliderLayout->addLayout(row(opacityRow, QT_TR_NOOP("Alpha:"), opacity));
    slidersLayout->addWidget(opacityRow);
    valueSlider = brightness;
    alphaSlider = opacity;
    alphaSliderRow = opacityRow;
    QObject::connect(brightness, &QSlider::valueChanged, q, [this](int v) { setValueFromSlider(v); });
    QObject::connect(opacity, &QSlider::valueChanged, q, [this](int v) { setAlphaFromSlider(v); });

    AnchorLayout::Anchors slidersAnchors;
    slidersAnchors.left = anchor(q, AnchorLayout::Left, padding);
    slidersAnchors.right = anchor(q, AnchorLayout::Right, -padding);
    slidersAnchors.bottom = anchor(inputs, AnchorLayout::Top, -gap);
    layout->addAnchoredWidget(sliders, slidersAnchors);

    auto *square = new ColorSpectrumWidget(q);
    square->setObjectName(QStringLiteral("ColorPicker.Spectrum"));
    square->setMinimumSize(200, 160);
    square->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *strip = new HueBarWidget(q);
    strip->setObjectName(QStringLiteral("ColorPicker.HueBar"));
    strip->setFixedWidth(24);
    auto *preview = new ColorPreviewPaneWidget(q);
    preview->setObjectName(QStringLiteral("ColorPicker.PreviewPane"));
    preview->setFixedWidth(28);
    preview->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    spectrum = square;
    hueBar = strip;
    previewPane = preview;

    // Anchored on all four sides, the square takes the space the others leave. The strip and
    // preview use 24 + 28 = 52 pixels: in a picker 400 wide, a padding of 16 and a gap of 8 would
    // leave 400 - 52 - 32 - 16 = 300 for the square.
    AnchorLayout::Anchors spectrumAnchors;
    spectrumAnchors.left = anchor(q, AnchorLayout::Left, padding);
    spectrumAnchors.right = anchor(strip, AnchorLayout::Left, -gap);
    spectrumAnchors.top = anchor(q, AnchorLayout::Top, padding);
    spectrumAnchors.bottom = anchor(sliders, AnchorLayout::Top, -gap);
    layout->addAnchoredWidget(square, spectrumAnchors);

    AnchorLayout::Anchors hueAnchors;
    hueAnchors.right = anchor(preview, AnchorLayout::Left, -gap);
    hueAnchors.top = anchor(q, AnchorLayout::Top, padding);
    hueAnchors.bottom = anchor(sliders, AnchorLayout::Top, -gap);
    layout->addAnchoredWidget(strip, hueAnchors);

    AnchorLayout::Anchors previewAnchors;
    previewAnchors.right = anchor(q, AnchorLayout::Right, -padding);
    previewAnchors.top = anchor(q, AnchorLayout::Top, padding);
    previewAnchors.bottom = anchor(sliders, AnchorLayout::Top, -gap);
    layout->addAnchoredWidget(preview, previewAnchors);

    updateTabOrder();
    // From here on the filter repeats the tab order whenever the picker is shown, moved to another
    // parent or mirrored.
    q->installEventFilter(this);
    // Comes last because it looks up the labels and uses the field and slider pointers set above.
    q->onThemeUpdated();
}

void ColorPickerPrivate::updateTabOrder()
{
    // The parts are created bottom up, as the anchors need them; Tab follows what the eye reads:
    // the square and the hue strip, then the sliders, then the fields. The anchors keep the strip at
    // the right in either direction, so a row read from the right meets the strip first.
    // A part the application took or deleted drops out of the chain; the others keep their order.
    const bool rightToLeft = q->layoutDirection() == Qt::RightToLeft;
    QWidget *const order[] = {
        rightToLeft ? static_cast<QWidget *>(hueBar) : spectrum,
        rightToLeft ? static_cast<QWidget *>(spectrum) : hueBar,
        valueSlider,
        alphaSlider,
        hexEdit,
        redEdit,
        greenEdit,
        blueEdit,
        alphaEdit,
    };
    QWidget *previous = nullptr;
    for (QWidget *part : order) {
        if (!part)
            continue;
        // Links neighbours in pairs and keeps the last part found: without the alpha slider, the
        // brightness slider leads straight to the hex field.
        if (previous)
            QWidget::setTabOrder(previous, part);
        previous = part;
    }
}

bool ColorPickerPrivate::eventFilter(QObject *watched, QEvent *event)
{
    // Qt rebuilds the tab chain of a moved widget in creation order: a picker put into a window, or
    // into a container that moved, would be walked bottom up again.
    switch (event->type()) {
    case QEvent::LayoutDirectionChange:
    case QEvent::ParentChange:
    case QEvent::Show:
        if (watched == q)
            updateTabOrder();
        break;
    default:
        break;
    }
    // The event is only observed, so the picker still handles it itself.
    return false;
}

ColorPicker::ColorPicker(QWidget *parent)
    : QWidget(parent)
    , d_ptr(std::make_unique<ColorPickerPrivate>(this))
{
    detail::ensureColorPickerAccessibilityFactory();
    d_ptr->initUi();
    setColor(QColor(255, 255, 255));
}

ColorPicker::~ColorPicker() = default;

QColor ColorPicker::color() const
{
    return d_ptr->color;
}

// The common end of edits and of calls from the application. It stores the colour, derives hue,
// saturation and value, and only then refills the parts, since the brightness slider is set from
// the derived value.
void ColorPicker::setColor(const QColor &color)
{
    // Ends any loop in which a slot on colorChanged sets the same colour again; nothing is
    // refilled or announced.
    if (color == d_ptr->color)
        return;
    const double oldHue = d_ptr->hue;
    const double oldSaturation = d_ptr->saturation;
    const double oldValue = d_ptr->value;
    d_ptr->color = color;
    // An invalid colour carries no hue, saturation or value at all (Qt would read zeros from it).
    if (color.isValid()) {
        float h = 0, s = 0, v = 0, a = 0;
        color.getHsvF(&h, &s, &v, &a);
        // Qt reports hue -1 for black, white and greys. The last hue is kept then, so the strip
        // does not jump while the colour passes through grey.
        if (h >= 0)
            d_ptr->hue = h;
        // Black reports saturation 0 whatever came before. Typing 0, 0, 0 at hue 0.6 and
        // saturation 0.8 changes only the value, and raising the brightness again brings the same
        // blue back.
        if (std::abs(v) > 1e-5)
            d_ptr->saturation = s;
        d_ptr->value = v;
    }
    d_ptr->updateFromColor();
    detail::notifyColorPickerValueChanged(this);
    // When a pane or the brightness slider is the source, it has already stored its new numbers
    // and sends this notice itself, so sending it here could double it.
    if (!d_ptr->paneAnnounces && fuzzyChanged(oldHue, d_ptr->hue))
        detail::notifyColorPickerHueChanged(d_ptr->hueBar);
    if (!d_ptr->paneAnnounces
        && (fuzzyChanged(oldSaturation, d_ptr->saturation) || fuzzyChanged(oldValue, d_ptr->value)))
        detail::notifyColorPickerSpectrumChanged(d_ptr->spectrum);
    // Last on purpose: a slot may delete the picker, and no member is touched afterwards.
    Q_EMIT colorChanged(d_ptr->color);
}

bool ColorPicker::alphaEnabled() const
{
    return d_ptr->alphaEnabled;
}

// Shows or hides both alpha rows. The colour keeps its alpha, and colorChanged is not emitted.
void ColorPicker::setAlphaEnabled(bool enabled)
{
    if (enabled == d_ptr->alphaEnabled)
        return;
    d_ptr->alphaEnabled = enabled;
    for (QWidget *row : std::initializer_list<QWidget *> { d_ptr->alphaSliderRow, d_ptr->alphaFieldRow }) {
        if (row)
            row->setVisible(enabled);
    }
    // The hex text depends on alphaEnabled, so it has to be written again although the colour is
    // the same.
    d_ptr->updateFromColor();
    detail::notifyColorPickerValueChanged(this);
    detail::notifyColorPickerStructureChanged(this);
    Q_EMIT alphaEnabledChanged(enabled);
}

double ColorPicker::hue() const
{
    return d_ptr->hue;
}

double ColorPicker::saturation() const
{
    return d_ptr->saturation;
}

double ColorPicker::value() const
{
    return d_ptr->value;
}

void ColorPicker::setHueFromBar(double hue)
{
    const double old = d_ptr->hue;
    // A step that cannot move the hue (Home at 0) leaves the colour as it is: rebuilt from hue,
    // saturation and value, its components would drift.
    if (clampUnit(hue) == old)
        return;
    // Stored first, because colorFromHsv builds the new colour from the member.
    d_ptr->hue = clampUnit(hue);
    const QPointer<ColorPicker> self(this);
    d_ptr->paneAnnounces = true;
    setColor(d_ptr->colorFromHsv());
    if (!self)
        return;
    // Left set, the flag would keep later setColor calls from announcing changes of hue,
    // saturation and value.
    d_ptr->paneAnnounces = false;
    if (fuzzyChanged(old, d_ptr->hue))
        detail::notifyColorPickerHueChanged(d_ptr->hueBar);
    // setColor repaints the panes only if the colour differs; this covers a hue step that ends in
    // an equal colour.
    if (ColorSpectrumWidget *spectrum = d_ptr->spectrum)
        spectrum->update();
}

// Saturation and value move together in the square, so both are stored before one setColor call
// and share one accessibility notice.
void ColorPicker::setSVFromSpectrum(double saturation, double value)
{
    const double oldSaturation = d_ptr->saturation;
    const double oldValue = d_ptr->value;
    // A key against an edge: nothing moves, and the colour stays as it is, as above.
    if (clampUnit(saturation) == oldSaturation && clampUnit(value) == oldValue)
        return;
    d_ptr->saturation = clampUnit(saturation);
    d_ptr->value = clampUnit(value);
    const QPointer<ColorPicker> self(this);
    d_ptr->paneAnnounces = true;
    setColor(d_ptr->colorFromHsv());
    if (!self)
        return;
    d_ptr->paneAnnounces = false;
    if (fuzzyChanged(oldSaturation, d_ptr->saturation) || fuzzyChanged(oldValue, d_ptr->value))
        detail::notifyColorPickerSpectrumChanged(d_ptr->spectrum);
}

// Enter in one field applies all of them at once, reading each remaining field afresh.
void ColorPicker::handleChannelEdited()
{
    if (d_ptr->updating)
        return;
    // A field the application took or deleted keeps its channel as it is.
    const auto channel = [](const QLineEdit *edit, int current) {
        if (!edit)
            return current;
        bool ok = false;
        const int parsed = edit->text().toInt(&ok, 10);
        // Text that is no number, such as an empty neighbouring field, counts as 0, and a number
        // beyond the range is clamped, 300 to 255.
        return ok ? std::clamp(parsed, 0, 255) : 0;
    };
    const QColor current = d_ptr->color.isValid() ? d_ptr->color : QColor(0, 0, 0);
    // With alpha switched off, an edited colour becomes opaque, whatever alpha it had before.
    const int alpha = d_ptr->alphaEnabled ? channel(d_ptr->alphaEdit, current.alpha()) : 255;
    setColor(QColor(channel(d_ptr->redEdit, current.red()), channel(d_ptr->greenEdit, current.green()),
        channel(d_ptr->blueEdit, current.blue()), alpha));
}

void ColorPicker::handleHexEdited()
{
    textfields::LineEdit *hexEdit = d_ptr->hexEdit;
    if (d_ptr->updating || !hexEdit)
        return;
    bool ok = false;
    const QColor parsed = detail::hexToColor(hexEdit->text().trimmed(), &ok);
    if (ok)
        setColor(parsed);
    else
        d_ptr->updateFromColor();
}

// Passes new theme tokens on to the labels, fields and sliders, then repaints the panes and
// refills the parts from the unchanged colour.
void ColorPicker::onThemeUpdated()
{
    const QFont font = themeFont(Typography::FontRole::Body).toQFont();
    // The search is recursive, so it reaches the labels inside the field and slider panels.
    const QList<textfields::Label *> labels = findChildren<textfields::Label *>();
    // The column of row labels grows with their text at larger font scales.
    const int column = velora::detail::grownWidth(kLabelColumnWidth, *this, Typography::FontRole::Body);
    for (textfields::Label *label : labels) {
        static_cast<VeloraElement *>(label)->onThemeUpdated();
        label->setFixedWidth(column);
    }
    setFont(font);
    for (textfields::LineEdit *edit : { d_ptr->hexEdit.get(), d_ptr->redEdit.get(), d_ptr->greenEdit.get(),
             d_ptr->blueEdit.get(), d_ptr->alphaEdit.get() }) {
        if (edit)
            static_cast<VeloraElement *>(edit)->onThemeUpdated();
    }
    for (Slider *slider : { d_ptr->valueSlider.get(), d_ptr->alphaSlider.get() }) {
        if (slider)
            static_cast<VeloraElement *>(slider)->onThemeUpdated();
    }
    d_ptr->repaintPanes();
    d_ptr->updateFromColor();
    update();
}

} // namespace velora::basicinput
