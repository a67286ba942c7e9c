/*
 * A proxy style, installed for the whole application, that repaints and resizes edits, drop-down
 * lists, framed buttons, headers, tool bars, frames and tables in the program's UiColors, but only
 * inside forms registered with adopt. Every override first checks inForm, which walks the parent
 * chain, and hands everything else to the base style unchanged. adopt fills form and panel
 * backgrounds with the current colours and colours text fields through their palettes, with an
 * event filter that recolours them on focus, read-only and enabled changes. Painting reads
 * colours_ and flat_ at paint time, while background fills are made only during adopt, so
 * setColors should come before adopt.
 */
#include "core/widgets/FormLook.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QTextEdit>

namespace core {

namespace {

// Room around the text of an edit and a drop-down list, and their least text height.
constexpr int kFieldPadX = 4;
constexpr int kFieldPadY = 2;
constexpr int kFieldMinHeight = 20;
constexpr int kFieldRadius = 2;
// The width of the arrow area at the right of a drop-down list; subControlRect places the arrow
// there and sizeFromContents reserves the same width.
constexpr int kDropDownWidth = 18;
// A framed button.
constexpr int kButtonPadX = 14;
constexpr int kButtonPadY = 4;
constexpr int kButtonRadius = 3;
// The caption colour of a disabled framed button, applied in CE_PushButtonLabel.
const QColor kDisabledButtonText(0x90, 0x90, 0x90);
// A header section's room around its text.
constexpr int kSectionPadX = 4;
constexpr int kSectionPadY = 3;
// A tool bar.
constexpr int kToolBarPadding = 2;
constexpr int kToolBarSpacing = 4;

// An edit of its own, not the text part of a drop-down list or spin box.
const QLineEdit* ownEdit(const QWidget* widget) {
    // A drop-down list's or spin box's text part is a QLineEdit parented to that control; it is
    // excluded so that the control's own painting covers it.
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    if (!edit)
        return nullptr;
    const QWidget* owner = edit->parentWidget();
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner))
        return nullptr;
    return edit;
}

bool isTextField(const QWidget* widget) {
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isReadOnly(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return plain->isReadOnly();
    // Widgets other than these four edit types count as writable.
    return false;
}

QLinearGradient verticalGradient(const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(0, 0, 0, 1);
    // In ObjectBoundingMode the 0 to 1 coordinates stretch over whatever is filled, so one
    // gradient fits a widget or button of any height.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// Draws the outline of `rect` inside it in `pen`, over a fill of `fill` unless that is invalid.
void drawOutline(QPainter* painter, const QRect& rect, const QColor& pen, const QColor& fill = {}) {
    painter->save();
    if (fill.isValid())
        painter->fillRect(rect, fill);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The rectangle is shrunk by one pixel so the 1-pixel pen's right and bottom lines fall inside
    // `rect`.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

// Fills the widget's background (a button's is its Button colour, the rest their Window's).
void fillBackground(QWidget* widget, const QBrush& brush) {
    QPalette palette = widget->palette();
    palette.setBrush(widget->backgroundRole(), brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

FormLook::FormLook(QStyle* base) : QProxyStyle(base) {}

// The QPointer turns into null once QApplication, which owns the style it is given and deletes the
// previous one, replaces this look. The look is also recreated when another style has been
// installed since. The base style is a fresh instance by the current style's name, with Fusion
// used when there is no style or when the factory cannot create one.
FormLook& FormLook::installed() {
    static QPointer<FormLook> look;
    if (!look || QApplication::style() != look.data()) {
        QStyle* current = QApplication::style();
        QStyle* base = QStyleFactory::create(current ? current->name() : QStringLiteral("Fusion"));
        look = new FormLook(base ? base : QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setStyle(look.data());
    }
    return *look;
}

// Only stores the colours; backgrounds that adopt already filled keep the old colours until the
// form is adopted again, while painted parts change on their next repaint.
void FormLook::setColors(const UiColors& colors, bool flat) {
    colors_ = colors;
    flat_ = flat;
}

// Any descendant of an adopted form counts, including widgets created after adopt; a null widget
// never does.
bool FormLook::inForm(const QWidget* widget) const {
    for (; widget; widget = widget->parentWidget())
        if (forms_.contains(widget))
            return true;
    return false;
}

// Adopting the same form twice does not connect a second time. Removing the form on destroyed
// keeps forms_ from holding a dangling pointer; the lambda only uses the pointer as a key and
// never dereferences it.
void FormLook::adopt(QWidget* form) {
    if (!forms_.contains(form)) {
        forms_.insert(form);
        connect(form, &QObject::destroyed, this, [this, form] { forms_.remove(form); });
    }
    fillBackground(form, color(UiColor::SetColor));
    // A snapshot of the current descendants: controls added later still get the drawing overrides
    // through inForm, but no background fill and no text-field filter.
    const QList<QWidget*> controls = form->findChildren<QWidget*>();
    for (QWidget* w : controls) {
        const QVariant role = w->property(kLookRole);
        // The kLookRole property picks the fill: "gradientPanel" gets a vertical gradient, and
        // "panel", group boxes, check boxes and radio buttons get the plain form colour.
        if (role == QStringLiteral("gradientPanel"))
            fillBackground(w, verticalGradient(color(UiColor::SetColor), color(UiColor::JianbianColor)));
        else if (role == QStringLiteral("panel") || qobject_cast<QGroupBox*>(w) || qobject_cast<QCheckBox*>(w)
                 || qobject_cast<QRadioButton*>(w))
            fillBackground(w, color(UiColor::SetColor));
        // Text edits paint their Base palette colour in the viewport rather than through a style
        // panel, so their colour is set in the palette and kept current by eventFilter.
        if (isTextField(w)) {
            w->installEventFilter(this);
            colourTextField(w);
        }
    }
    // Controls measure their frames, margins and sizes as they are made: again, in the look.
    for (QWidget* w : controls) {
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(w, &changed);
    }
}

QColor FormLook::fieldColor(bool enabled, bool readOnly, bool focused) const {
    // A disabled or read-only field takes DSColor whether or not it has focus.
    if (!enabled || readOnly)
        return color(UiColor::DSColor);
    return focused ? color(UiColor::FsColor) : color(UiColor::EditColor);
}

QColor FormLook::fieldColor(const QStyleOption* option, const QWidget* widget) const {
    // Read-only comes from the option's state or from the widget itself.
    return fieldColor(option->state & State_Enabled, (option->state & State_ReadOnly) || isReadOnly(widget),
                      option->state & State_HasFocus);
}

void FormLook::colourTextField(QWidget* field) const {
    const QColor background = fieldColor(field->isEnabled(), isReadOnly(field), field->hasFocus());
    QPalette palette = field->palette();
    // Returning early when the colour is already right avoids a needless palette change and
    // repaint on each focus event.
    if (palette.color(QPalette::Base) == background)
        return;
    palette.setColor(QPalette::Base, background);
    field->setPalette(palette);
}

// Installed by adopt on text fields; the event is always passed on, whatever the field's colour.
bool FormLook::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ReadOnlyChange:
    case QEvent::EnabledChange:
        if (auto* field = qobject_cast<QWidget*>(watched); field && isTextField(field))
            colourTextField(field);
        break;
    default:
        break;
    }
    return QProxyStyle::eventFilter(watched, event);
}

bool FormLook::isFramedButton(const QWidget* widget) const {
    // Framing requires both the kLookRole value "framedButton" and membership in an adopted form.
    return qobject_cast<const QPushButton*>(widget) && widget->property(kLookRole) == QStringLiteral("framedButton")
        && inForm(widget);
}

QLinearGradient FormLook::toolBarFill() const {
    return verticalGradient(color(UiColor::DaohangBenginColor), color(UiColor::DaohangEndColor));
}

void FormLook::drawFieldPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A flat look draws the field as a fill only, without the outline.
    painter->setPen(flat_ ? QPen(Qt::NoPen) : QPen(color(UiColor::EditFrameColor), 1));
    painter->setBrush(fieldColor(option, widget));
    // The half-pixel inset puts the antialiased 1-pixel outline on pixel centres inside the
    // rectangle.
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), kFieldRadius, kFieldRadius);
    painter->restore();
}

void FormLook::drawFramedButton(const QStyleOption* option, QPainter* painter) const {
    const bool enabled = option->state & State_Enabled;
    // Checked (State_On) is drawn like pressed.
    const bool pressed = option->state & (State_Sunken | State_On);
    const bool hovered = option->state & State_MouseOver;
    QBrush fill;
    // Disabled wins over pressed, which wins over hover; a resting button fades from white to
    // SetColor, a hovered one from white to JianbianColor.
    if (!enabled)
        fill = color(UiColor::DSColor);
    else if (pressed)
        fill = color(UiColor::JianbianColor);
    else
        fill = verticalGradient(Qt::white, hovered ? color(UiColor::JianbianColor) : color(UiColor::SetColor));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color(UiColor::BtnFrameColor), 1));
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), kButtonRadius, kButtonRadius);
    painter->restore();
}

void FormLook::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
    case PE_PanelLineEdit:
        // An edit of its own in a form gets the rounded field panel; the text parts of drop-down
        // lists and spin boxes fall through to the base style.
        if (ownEdit(widget) && inForm(widget)) {
            drawFieldPanel(option, painter, widget);
            return;
        }
        break;
    // Skipping the frame keeps the base style from drawing a second outline over the panel's.
    case PE_FrameLineEdit:
        if (ownEdit(widget) && inForm(widget))
            return; // the panel drew it
        break;
    case PE_PanelButtonCommand:
        if (isFramedButton(widget)) {
            drawFramedButton(option, painter);
            return;
        }
        break;
    // Framed buttons show no default-button ring and no focus rectangle.
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
        if (isFramedButton(widget))
            return;
        break;
    case PE_PanelStatusBar:
        if (inForm(widget)) {
            painter->fillRect(option->rect, color(UiColor::SetColor));
            return;
        }
        break;
    case PE_FrameTabWidget:
        if (inForm(widget)) {
            drawOutline(painter, option->rect, color(UiColor::SetGridFixedColor), color(UiColor::SetColor));
            return;
        }
        break;
    case PE_PanelToolBar:
        if (inForm(widget)) {
            painter->fillRect(option->rect, toolBarFill());
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FormLook::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    switch (element) {
    case CE_PushButtonBevel:
        if (isFramedButton(widget)) {
            drawFramedButton(option, painter);
            return;
        }
        break;
    case CE_PushButtonLabel:
        // The label is drawn by the base style from a copy of the option with a grey ButtonText,
        // so the caller's option stays unchanged.
        if (isFramedButton(widget) && !(option->state & State_Enabled)) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                QStyleOptionButton grey = *button;
                grey.palette.setColor(QPalette::ButtonText, kDisabledButtonText);
                QProxyStyle::drawControl(element, &grey, painter, widget);
                return;
            }
        }
        break;
    case CE_HeaderSection:
        // The section is filled with the form colour and divided by lines on its right and bottom
        // edges; the header's text is not drawn here.
        if (inForm(widget)) {
            const QRect r = option->rect;
            painter->save();
            painter->fillRect(r, color(UiColor::SetColor));
            painter->setPen(color(UiColor::SetGridFixedColor));
            painter->drawLine(r.topRight(), r.bottomRight());
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->restore();
            return;
        }
        break;
    case CE_ShapedFrame:
        // Tables always get a frame in the grid line colour; other item views and text edits get
        // the field frame colour, or no frame at all when the look is flat.
        if (widget && inForm(widget) && (qobject_cast<const QAbstractItemView*>(widget) || isTextField(widget))) {
            QColor frame = color(UiColor::EditFrameColor);
            if (qobject_cast<const QTableView*>(widget))
                frame = color(UiColor::SetGridLinsColor);
            else if (flat_)
                return;
            drawOutline(painter, option->rect, frame);
            return;
        }
        break;
    case CE_ToolBar:
        if (inForm(widget)) {
            painter->fillRect(option->rect, toolBarFill());
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FormLook::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
    // The arrow is a 10 by 6 pixmap centred in the arrow area from this style's subControlRect;
    // the static pixmaps are loaded from resources once.
    if (control == CC_ComboBox && qobject_cast<const QComboBox*>(widget) && inForm(widget)) {
        drawFieldPanel(option, painter, widget);
        static const QPixmap down(QStringLiteral(":/core/images/arrow-down.png"));
        static const QPixmap downDisabled(QStringLiteral(":/core/images/arrow-down-disabled.png"));
        const QRect arrowArea = subControlRect(control, option, SC_ComboBoxArrow, widget);
        QRect arrow(0, 0, 10, 6);
        arrow.moveCenter(arrowArea.center());
        painter->drawPixmap(arrow, (option->state & State_Enabled) ? down : downDisabled);
        return;
    }
    // Spin boxes (and date fields, which the style may draw as drop-down lists) keep the style's
    // own frame and arrows in the edits' colours.
    if ((control == CC_SpinBox || control == CC_ComboBox) && qobject_cast<const QAbstractSpinBox*>(widget)
        && inForm(widget)) {
        // The lambda takes the option by value, so changing the palette does not touch the
        // caller's option.
        const auto drawColoured = [&](auto coloured) {
            coloured.palette.setColor(QPalette::Base, fieldColor(option, widget));
            QProxyStyle::drawComplexControl(control, &coloured, painter, widget);
        };
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return drawColoured(*spin);
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return drawColoured(*combo);
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect FormLook::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                               const QWidget* widget) const {
    // For a 100-pixel-wide box at x 0, inner spans 1 to 98, the arrow 81 to 98, and the edit field
    // 5 to 94 narrowed to end at 81. visualRect mirrors both rectangles for right-to-left layouts.
    if (control == CC_ComboBox && qobject_cast<const QComboBox*>(widget) && inForm(widget)) {
        const QRect inner = option->rect.adjusted(1, 1, -1, -1);
        const QRect arrow(inner.right() - kDropDownWidth + 1, inner.top(), kDropDownWidth, inner.height());
        switch (sub) {
        case SC_ComboBoxFrame:
            return option->rect;
        case SC_ComboBoxArrow:
            return visualRect(option->direction, option->rect, arrow);
        case SC_ComboBoxEditField: {
            QRect field = inner.adjusted(kFieldPadX, kFieldPadY, -kFieldPadX, -kFieldPadY);
            field.setRight(qMin(field.right(), arrow.left()));
            return visualRect(option->direction, option->rect, field);
        }
        default:
            break;
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect FormLook::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    // The contents are inset by the 1-pixel frame plus the padding, matching the sizes added in
    // sizeFromContents.
    if (element == SE_LineEditContents && ownEdit(widget) && inForm(widget))
        return option->rect.adjusted(1 + kFieldPadX, 1 + kFieldPadY, -1 - kFieldPadX, -1 - kFieldPadY);
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize FormLook::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                 const QWidget* widget) const {
    switch (type) {
    case CT_LineEdit:
        // Contents of 100 by 14 become 110 by 26: one frame pixel and 4 pixels of padding on each
        // side, and the height first raised to 20 and then given 2 pixels of padding and one frame
        // pixel on each side.
        if (ownEdit(widget) && inForm(widget))
            return {contents.width() + 2 * (1 + kFieldPadX), qMax(contents.height(), kFieldMinHeight) + 2 * (1 + kFieldPadY)};
        break;
    case CT_ComboBox:
        // Like an edit, plus the arrow area and its 2 frame pixels.
        if (qobject_cast<const QComboBox*>(widget) && inForm(widget))
            return {contents.width() + 2 * (1 + kFieldPadX) + kDropDownWidth + 2,
                    qMax(contents.height(), kFieldMinHeight) + 2 * (1 + kFieldPadY)};
        break;
    case CT_PushButton:
        if (isFramedButton(widget))
            return {contents.width() + 2 * (1 + kButtonPadX), qMax(contents.height(), kFieldMinHeight) + 2 * (1 + kButtonPadY)};
        break;
    case CT_HeaderSection:
        if (inForm(widget)) {
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                // Measures the text and icon with the header's margin, as the base style does,
                // before adding this look's padding.
                const int margin = pixelMetric(PM_HeaderMargin, header, widget);
                const int icon = header->icon.isNull() ? 0 : pixelMetric(PM_SmallIconSize, header, widget);
                const QSize text = header->fontMetrics.size(0, header->text);
                const int width = (icon ? margin + icon : 0) + (header->text.isNull() ? 0 : margin) + text.width() + margin;
                const int height = margin + qMax(icon, text.height()) + margin;
                // Padding on every side and the dividing line on the right and at the bottom.
                return {width + 2 * kSectionPadX + 1, height + 2 * kSectionPadY + 1};
            }
        }
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contents, widget);
}

int FormLook::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_DefaultFrameWidth:
        // Edits, drop-down lists, text edits and tables keep a 1-pixel frame; other item views,
        // but not headers, have none when the look is flat.
        if (widget && inForm(widget)) {
            if (ownEdit(widget) || qobject_cast<const QComboBox*>(widget) || isTextField(widget)
                || qobject_cast<const QTableView*>(widget))
                return 1;
            if (qobject_cast<const QAbstractItemView*>(widget) && !qobject_cast<const QHeaderView*>(widget))
                return flat_ ? 0 : 1;
        }
        break;
    case PM_ToolBarFrameWidth:
        if (inForm(widget))
            return kToolBarPadding;
        break;
    case PM_ToolBarItemMargin:
        if (inForm(widget))
            return 0;
        break;
    case PM_ToolBarItemSpacing:
        if (inForm(widget))
            return kToolBarSpacing;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int FormLook::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    // Table grid lines take SetGridLinsColor, returned as an integer RGBA value.
    if (hint == SH_Table_GridLineColor && inForm(widget))
        return static_cast<int>(color(UiColor::SetGridLinsColor).rgba());
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void FormLook::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // The list of a drop-down list opens in a window of its own, which takes no colours from the
    // form: it gets the edits' colour.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        const QWidget* popup = view->parentWidget();
        // The list's parent is the popup window, whose parent is the drop-down list, so
        // inForm(popup) reaches the form through the drop-down list. The colour is set only when
        // the view is polished.
        if (popup && popup->isWindow() && qobject_cast<const QComboBox*>(popup->parentWidget()) && inForm(popup)) {
            QPalette palette = view->palette();
            palette.setColor(QPalette::Base, color(UiColor::EditColor));
            view->setPalette(palette);
        }
    }
}

} // namespace core
