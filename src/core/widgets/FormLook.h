#pragma once

#include "core/base/SysIni.h"

#include <QColor>
#include <QLinearGradient>
#include <QProxyStyle>
#include <QSet>
#include <array>

namespace core {

using UiColors = std::array<QColor, kUiColorCount>;

// The dynamic property that gives a control of a form its part in the look: "panel",
// "gradientPanel" or "framedButton".
inline constexpr const char* kLookRole = "dvRole";

// The look of the forms in the interface colours: the application's style draws the controls of
// a form (a widget given to SetFormStyle, and everything inside it) with the colours of the
// operator's settings, and every other window as the style it wraps does.
//
//   form              SetColor (its palette)
//   panels            SetColor; tags 1-3 a gradient from SetColor to JianbianColor
//   framed buttons    a gradient from white to SetColor (JianbianColor when hovered, pressed),
//                     a frame of BtnFrameColor; DSColor and grey text when disabled
//   edits, lists      EditColor, FsColor with the focus, DSColor when read-only or disabled;
//                     a frame of EditFrameColor (none when `flat`)
//   grids             grid lines of SetGridLinsColor; header sections SetColor, divided by
//                     SetGridFixedColor
//   tool bars         a gradient from DaohangBenginColor to DaohangEndColor
//   status bars, tab pages   SetColor
//
// Drawn by a style instead of a style sheet: a sheet makes Qt match its rules for every control
// of every form as the form opens, half of what opening a form costs.
class FormLook : public QProxyStyle {
public:
    // The look the application draws with, installed over its style the first time.
    static FormLook& installed();

    void setColors(const UiColors& colors, bool flat);
    // `form` and the controls inside it take the look; picks up the colours set last.
    void adopt(QWidget* form);
    bool inForm(const QWidget* widget) const;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FormLook(QStyle* base);

    QColor color(UiColor which) const { return colors_[static_cast<int>(which)]; }
    // The background of an edit, drop-down list, spin box or text field in the state `option` gives.
    QColor fieldColor(const QStyleOption* option, const QWidget* widget) const;
    QColor fieldColor(bool enabled, bool readOnly, bool focused) const;
    QLinearGradient toolBarFill() const;
    void drawFieldPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawFramedButton(const QStyleOption* option, QPainter* painter) const;
    void colourTextField(QWidget* field) const;
    bool isFramedButton(const QWidget* widget) const;

    UiColors colors_{};
    bool flat_ = false;
    QSet<const QWidget*> forms_;
};

} // namespace core
