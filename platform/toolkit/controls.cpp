// Numbered controls: creation on the window opened last, text, colours, geometry, fonts.
#include "check_box.h"
#include "direct/frame.h"
#include "direct/image_view.h"
#include "direct/ui_paint.h"
#include "editor.h"
#include "hyperlink.h"
#include "label.h"
#include "list_box.h"
#include "named_faces.h"
#include "one_line_label.h"
#include "state.h"
#include "text_entry.h"
#include "toolkit_qt.h"
#include "window.h"

#include <QApplication>

namespace toolkit::detail {

QString toQt(const Text& text) {
    return QString::fromStdString(text);
}

Text fromQt(const QString& text) {
    return text.toStdString();
}

QColor toQColor(Colour colour) {
    return QColor(red(colour), green(colour), blue(colour));
}

Control* findControl(int number) {
    auto& controls = state().controls;
    auto it = controls.find(number);
    if (it == controls.end()) return nullptr;
    if (!it->second.widget) {
        controls.erase(it);
        return nullptr;
    }
    return &it->second;
}

QWidget* widgetOf(int number) {
    auto* control = findControl(number);
    return control ? control->widget.data() : nullptr;
}

namespace {
void rememberLabelText(int number, const Text& text) {
    auto& s = state();
    std::lock_guard lock(s.labelTextsMutex);
    s.labelTexts[number] = text;
}

void forgetLabelText(int number) {
    auto& s = state();
    std::lock_guard lock(s.labelTextsMutex);
    s.labelTexts.erase(number);
}

bool labelShows(int number, const Text& text) {
    auto& s = state();
    std::lock_guard lock(s.labelTextsMutex);
    const auto it = s.labelTexts.find(number);
    return it != s.labelTexts.end() && it->second == text;
}

// The label's text, and the record of it, under one hand.
void setLabelText(OneLineLabel& label, int number, const Text& text) {
    rememberLabelText(number, text);
    label.setProgramText(text);
}
} // namespace

void releaseControl(int number) {
    forgetLabelText(number);
    auto& controls = state().controls;
    auto it = controls.find(number);
    if (it == controls.end()) return;
    QPointer<QWidget> widget = it->second.widget;
    controls.erase(it);
    delete widget.data();
}

void releaseControlsOf(int window) {
    std::vector<int> numbers;
    for (auto& [number, control] : state().controls)
        if (control.window == window) numbers.push_back(number);
    for (int number : numbers)
        releaseControl(number);
}

void addControl(int number, QWidget* widget, Kind kind) {
    releaseControl(number);
    auto* window = findWindow(state().lastWindow);
    if (!window) {
        delete widget;
        return;
    }
    if (widget->parentWidget() != window) widget->setParent(window);
    widget->show();
    state().controls[number] = Control{widget, window->number(), kind};
}

namespace {

template <class W> W* as(int number) {
    return dynamic_cast<W*>(widgetOf(number));
}

// Creates a control widget on the window opened last; nothing when no window is open.
template <class W, class... Args>
W* create(int number, Kind kind, int x, int y, int width, int height, Args&&... args) {
    if (!findWindow(state().lastWindow)) return nullptr;
    auto* widget = new W(std::forward<Args>(args)...);
    widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    addControl(number, widget, kind);
    return widget;
}

void setRole(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
}

QPalette::ColorRole textRole(Kind kind) {
    switch (kind) {
    case Kind::entry:
    case Kind::editor:
    case Kind::list:
    case Kind::columnList:
        return QPalette::Text;
    default:
        return QPalette::WindowText;
    }
}

bool paintsBase(Kind kind) {
    return textRole(kind) == QPalette::Text;
}

void applyTextColour(Control& control, std::optional<QColor> colour) {
    if (control.kind == Kind::hyperlink) {
        // A link draws in its own normal and hover colours; "system default" leaves them.
        if (colour) static_cast<Hyperlink*>(control.widget.data())->setNormalColour(*colour);
        return;
    }
    const auto role = textRole(control.kind);
    setRole(control.widget, role, colour ? *colour : QApplication::palette().color(role));
}

void applyBackground(Control& control, std::optional<QColor> colour) {
    QWidget* widget = control.widget;
    if (control.kind == Kind::image || control.kind == Kind::foreign) return;
    if (paintsBase(control.kind)) {
        setRole(widget, QPalette::Base, colour ? *colour : QColor(Qt::transparent));
        return;
    }
    if (colour) setRole(widget, QPalette::Window, *colour);
    widget->setAutoFillBackground(colour.has_value());
    widget->update();
}

QString checkBoxText(const Text& text) {
    return toQt(text).replace(QLatin1Char('&'), QStringLiteral("&&")); // no mnemonics
}

} // namespace
} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

void createLabel(int number, int x, int y, int width, int height, const Text& text, Align align) {
    callOnUi([&] {
        if (auto* label = create<Label>(number, Kind::label, x, y, width, height, number, align))
            setLabelText(*label, number, text);
    });
}

void createHyperlink(int number, int x, int y, int width, int height, const Text& text,
                     Colour hover) {
    callOnUi([&] {
        if (auto* link =
                create<Hyperlink>(number, Kind::hyperlink, x, y, width, height, number, hover))
            setLabelText(*link, number, text);
    });
}

void createImageControl(int number, int x, int y, int image) {
    callOnUi([&] { create<ImageView>(number, Kind::image, x, y, 0, 0); });
    setControlImage(number, image);
}

void setControlImage(int control, int image) {
    if (isUiThread()) {
        // No other thread is waiting on this hand-over: the control copies straight from the
        // image, under its lock.
        auto* view = as<ImageView>(control);
        if (!view) return;
        auto source = findImage(image);
        if (!source) return view->setPicture(QImage());
        std::lock_guard lock(source->mutex);
        return showPixels(view, source->pixels);
    }
    QImage copy;
    if (auto source = findImage(image)) {
        std::lock_guard lock(source->mutex);
        if (keepForFrame(control, source->pixels)) return;
        copy = source->pixels.copy(); // the control keeps the pixels as they are now
    } else if (keepForFrame(control, copy)) {
        return;
    }
    callOnUi([&] {
        if (auto* view = as<ImageView>(control)) view->setPicture(std::move(copy));
    });
}

void createTextEntry(int number, int x, int y, int width, int height, const Text& text,
                     std::uint32_t options) {
    callOnUi([&] {
        const bool thin = (options & entryOption::thinBorder) == entryOption::thinBorder;
        const bool enterClicks = (options & entryOption::enterClicks) != 0;
        if (auto* entry =
                create<Entry>(number, Kind::entry, x, y, width, height, number, thin, enterClicks))
            entry->setText(toQt(text));
    });
}

void createEditor(int number, int x, int y, int width, int height, std::uint32_t) {
    callOnUi([&] { create<Editor>(number, Kind::editor, x, y, width, height, number); });
}

void createCheckBox(int number, int x, int y, int width, int height, const Text& text) {
    callOnUi([&] {
        if (auto* box = create<CheckBox>(number, Kind::checkBox, x, y, width, height, number))
            box->setText(checkBoxText(text));
    });
}

void setChecked(int control, bool checked) {
    callOnUi([&] {
        if (auto* box = as<CheckBox>(control)) box->setChecked(checked);
    });
}

bool isChecked(int control) {
    return onUi(false, [&] {
        auto* box = as<CheckBox>(control);
        return box && box->isChecked();
    });
}

void setText(int control, const Text& text) {
    // A label that shows this text already would not change: no hand-over, no conversion. A
    // setter on the UI thread that wins the race is simply the later write.
    if (!isUiThread() && labelShows(control, text)) return;
    callOnUi([&] {
        QWidget* widget = widgetOf(control);
        if (auto* ours = dynamic_cast<OneLineLabel*>(widget))
            setLabelText(*ours, control, text);
        else if (auto* label = dynamic_cast<QLabel*>(widget))
            label->setText(toQt(text));
        else if (auto* entry = dynamic_cast<Entry*>(widget))
            entry->setText(toQt(text));
        else if (auto* editor = dynamic_cast<Editor*>(widget))
            editor->setProgramText(toQt(text));
        else if (auto* box = dynamic_cast<CheckBox*>(widget))
            box->setText(checkBoxText(text));
    });
}

Text text(int control) {
    return onUi(Text{}, [&]() -> Text {
        QWidget* widget = widgetOf(control);
        if (auto* ours = dynamic_cast<OneLineLabel*>(widget)) return ours->programText();
        if (auto* label = dynamic_cast<QLabel*>(widget)) return fromQt(label->text());
        if (auto* entry = dynamic_cast<Entry*>(widget)) return fromQt(entry->text());
        if (auto* editor = dynamic_cast<Editor*>(widget)) return fromQt(editor->windowsText());
        if (auto* box = dynamic_cast<CheckBox*>(widget))
            return fromQt(box->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
        if (auto* list = dynamic_cast<ListBox*>(widget)) {
            const int index = list->selectedIndex();
            return index < 0 ? Text{} : Text(list->entryText(index));
        }
        return {};
    });
}

void setTextColour(int control, Colour colour) {
    callOnUi([&] {
        if (auto* c = findControl(control)) applyTextColour(*c, toQColor(colour));
    });
}

void setBackgroundColour(int control, Colour colour) {
    callOnUi([&] {
        if (auto* c = findControl(control)) applyBackground(*c, toQColor(colour));
    });
}

void colourControl(int control, std::optional<Colour> textColour,
                   std::optional<Colour> background) {
    callOnUi([&] {
        auto* c = findControl(control);
        if (!c) return;
        applyTextColour(*c, textColour ? std::optional(toQColor(*textColour)) : std::nullopt);
        applyBackground(*c, background ? std::optional(toQColor(*background)) : std::nullopt);
    });
}

void moveControl(int control, int x, int y, int width, int height) {
    callOnUi([&] {
        if (auto* widget = widgetOf(control))
            widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    });
}

Rect controlRect(int control) {
    return onUi(Rect{}, [&] {
        auto* widget = widgetOf(control);
        if (!widget) return Rect{};
        const QRect r = widget->geometry();
        return Rect{r.x(), r.y(), r.width(), r.height()};
    });
}

bool controlExists(int control) {
    return onUi(false, [&] { return widgetOf(control) != nullptr; });
}

void createFont(int number, const Text& face, int points, std::uint32_t flags) {
    callOnUi([&] {
        QFont font(familyForFace(toQt(face)));
        font.setFamilies(QStringList{font.family()} + fallbackFamilies());
        font.setPointSize(std::max(points, 1));
        font.setBold(flags & fontFlag::bold);
        font.setItalic(flags & fontFlag::italic);
        font.setUnderline(flags & fontFlag::underline);
        font.setStrikeOut(flags & fontFlag::strikeOut);
        if (flags & fontFlag::bestQuality)
            font.setStyleStrategy(
                QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
        state().fonts[number] = font;
    });
}

void setControlFont(int control, int font) {
    callOnUi([&] {
        auto it = state().fonts.find(font);
        auto* widget = widgetOf(control);
        if (it != state().fonts.end() && widget) widget->setFont(it->second);
    });
}

namespace qt {

QWidget* parentForNewControl() {
    QWidget* parent = nullptr;
    callOnUi([&] { parent = findWindow(state().lastWindow); });
    return parent;
}

void registerControl(int number, QWidget* widget) {
    if (!widget) return;
    callOnUi([&] { addControl(number, widget, Kind::foreign); });
}

QWidget* controlWidget(int number) {
    QWidget* widget = nullptr;
    callOnUi([&] { widget = widgetOf(number); });
    return widget;
}

} // namespace qt
} // namespace toolkit
