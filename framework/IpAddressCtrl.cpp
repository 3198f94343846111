/*
 * Builds an IPv4 entry field from four line edits in a frame and converts between their text and a
 * 32-bit address. CreateIpAddressWidget names the edits "field0" to "field3", and Field finds them
 * again by that name, so the two must agree. Typing arrives through textEdited and goes to
 * OnFieldEdited, which clamps the number and moves the focus; setText from the program does not
 * emit that signal. Text for the whole control passes through ParseDottedIPv4, while the address
 * setters write the fields directly.
 */
#include "framework/IpAddressCtrl.h"

#include "framework/DialogWindow.h"
#include "framework/UiThread.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <array>
#include <cctype>

namespace fw {
namespace {

constexpr int kFields = 4;

// Looks at direct children only, and callers use the result at once, so the edits must stay
// parented to the container itself.
QLineEdit* Field(QWidget* w, int i) {
    return w->findChild<QLineEdit*>(QStringLiteral("field%1").arg(i), Qt::FindDirectChildrenOnly);
}

// One part of inet_addr's text: decimal, octal with a leading 0, hex with 0x.
std::optional<uint64_t> ParsePart(std::string_view part) {
    if (part.empty()) return std::nullopt;
    int base = 10;
    // The hex prefix has to be tested before the leading zero, or "0x1F" would be read as octal
    // and fail at the x. "0x1F" gives 31, "010" gives 8, and a lone "0" stays decimal.
    if (part.size() > 1 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        base = 16;
        part.remove_prefix(2);
        if (part.empty()) return 0;  // "0x" alone reads as 0, as inet_addr does
    } else if (part.size() > 1 && part[0] == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    uint64_t value = 0;
    for (char c : part) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // Rejects foreign characters, which left digit at -1, and digits too large for the base,
        // such as the 8 in "08".
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after each digit, so value is below 2^32 before the next multiplication and the
        // 64-bit arithmetic cannot wrap, however long the part is.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return value;
}

// Keeps a field's number within 0..255 and moves on after three digits.
void OnFieldEdited(QWidget* container, int index) {
    QLineEdit* field = Field(container, index);
    bool ok = false;
    const int value = field->text().toInt(&ok);
    // setText puts the cursor at the end, so a typed "300" becomes "255" with the cursor at 3 and
    // still moves on below.
    if (ok && value > 255) field->setText(QStringLiteral("255"));
    // The cursor must stand after the third digit, so correcting a digit in the middle of a full
    // field does not move the focus away.
    if (field->text().size() >= 3 && field->cursorPosition() == 3 && index + 1 < kFields) {
        QLineEdit* next = Field(container, index + 1);
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
    }
}

}  // namespace

std::optional<uint32_t> ParseDottedIPv4(std::string_view text) {
    std::array<uint64_t, 4> parts{};
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part =
            text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // Refuses a fifth part before it could be written past the array. A trailing or doubled
        // point gives an empty part, which ParsePart rejects.
        if (count == 4) return std::nullopt;
        auto value = ParsePart(part);
        if (!value) return std::nullopt;
        parts[count++] = *value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // All parts but the last are single bytes; the last fills what is left.
    uint32_t address = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (parts[i] > 255) return std::nullopt;
        address |= static_cast<uint32_t>(parts[i]) << (24 - 8 * i);
    }
    // Bits left for the last part: "10.1" has count 2, so 24 bits remain and the result is
    // 0x0A000001, that is 10.0.0.1. With a single part all 32 bits remain, and the range test is
    // skipped because ParsePart has already limited the value.
    const unsigned restBits = 32 - 8 * static_cast<unsigned>(count - 1);
    if (restBits < 32 && parts[count - 1] >= (1ull << restBits)) return std::nullopt;
    return address | static_cast<uint32_t>(parts[count - 1]);
}

std::string FormatDottedIPv4(uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
           std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
}

QWidget* CreateIpAddressWidget(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box->setAutoFillBackground(true);
    box->setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    for (int i = 0; i < kFields; ++i) {
        if (i > 0) {
            auto* dot = new QLabel(QStringLiteral("."), box);
            dot->setAlignment(Qt::AlignCenter);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(box);
        field->setObjectName(QStringLiteral("field%1").arg(i));
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(3);
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,3}")), field));
        layout->addWidget(field, 1);
        QObject::connect(field, &QLineEdit::textEdited, box, [box, i] { OnFieldEdited(box, i); });
        // A point typed in a field moves to the next one.
        field->installEventFilter(new CEventWatcher(field, [box, i](QObject*, QEvent* e) {
            if (e->type() != QEvent::KeyPress) return false;
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->text() != QLatin1String(".")) return false;
            // A point after a number moves on; in an empty field (just
            // reached by typing three digits) it is swallowed.
            if (i + 1 < kFields && !Field(box, i)->text().isEmpty()) {
                QLineEdit* next = Field(box, i + 1);
                next->setFocus(Qt::TabFocusReason);
                next->selectAll();
            }
            return true;
        }));
    }
    box->setFocusProxy(Field(box, 0));
    return box;
}

CIPAddressCtrl::CIPAddressCtrl(CDialog& owner, const ControlTemplate& tmpl, QWidget* widget)
    : CControl(owner, tmpl, widget) {}

void CIPAddressCtrl::SetAddress(uint32_t a) {
    SetAddress(static_cast<uint8_t>(a >> 24), static_cast<uint8_t>(a >> 16),
               static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a));
}

void CIPAddressCtrl::SetAddress(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    SendToUi([&] {
        const std::array<uint8_t, 4> b{b0, b1, b2, b3};
        for (int i = 0; i < kFields; ++i)
            Field(Widget(), i)->setText(QString::number(b[static_cast<size_t>(i)]));
    });
}

int CIPAddressCtrl::GetAddress(uint32_t& a) const {
    uint8_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    const int filled = GetAddress(b0, b1, b2, b3);
    a = (uint32_t{b0} << 24) | (uint32_t{b1} << 16) | (uint32_t{b2} << 8) | b3;
    return filled;
}

int CIPAddressCtrl::GetAddress(uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3) const {
    return CallOnUi([&] {
        std::array<uint8_t*, 4> out{&b0, &b1, &b2, &b3};
        int filled = 0;
        for (int i = 0; i < kFields; ++i) {
            const QString t = Field(Widget(), i)->text();
            *out[static_cast<size_t>(i)] = static_cast<uint8_t>(std::min(255, t.toInt()));
            if (!t.isEmpty()) ++filled;
        }
        return filled;
    });
}

void CIPAddressCtrl::ClearAddress() {
    SendToUi([&] {
        for (int i = 0; i < kFields; ++i) Field(Widget(), i)->clear();
    });
}

bool CIPAddressCtrl::IsBlank() const {
    return CallOnUi([&] {
        for (int i = 0; i < kFields; ++i)
            if (!Field(Widget(), i)->text().isEmpty()) return false;
        return true;
    });
}

QString CIPAddressCtrl::FieldText(int field) const {
    return CallOnUi(
        [&] { return field >= 0 && field < kFields ? Field(Widget(), field)->text() : QString(); });
}

void CIPAddressCtrl::SetFieldText(int field, const QString& text) {
    SendToUi([&] {
        if (field < 0 || field >= kFields) return;
        QLineEdit* f = Field(Widget(), field);
        QString digits;
        // setText bypasses the validator, so the digits are filtered and limited to three here:
        // "1a234" leaves "123".
        for (QChar c : text)
            if (c.isDigit() && digits.size() < 3) digits += c;
        f->setText(digits);
        // Called by hand because setText emits no textEdited; it clamps the number and may move
        // the focus to the next field.
        OnFieldEdited(Widget(), field);
    });
}

void CIPAddressCtrl::DoSetText(const QString& text) {
    // Short forms are spread over the four fields, so "10.1" shows as 10, 0, 0, 1. Malformed text,
    // empty text included, blanks them all.
    if (const auto a = ParseDottedIPv4(text.trimmed().toStdString())) {
        for (int i = 0; i < kFields; ++i)
            Field(Widget(), i)->setText(QString::number((*a >> (24 - 8 * i)) & 0xFF));
    } else {
        for (int i = 0; i < kFields; ++i) Field(Widget(), i)->clear();
    }
}

QString CIPAddressCtrl::DoGetText() const {
    QStringList parts;
    for (int i = 0; i < kFields; ++i)
        parts << QString::number(std::min(255, Field(Widget(), i)->text().toInt()));
    return parts.join(QLatin1Char('.'));
}

}  // namespace fw
