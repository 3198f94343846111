/*
 * Turns the outcome of a load or save into the Russian text of a message box, working only from
 * the fields of the result and touching no file. UserMessage picks the text by outcome, and for a
 * damaged file it joins DamageReason, the byte and record counts, and CopyLine. The copy fields
 * must therefore be filled in before the text is asked for, or a damaged file is reported as not
 * copied, with an empty reason.
 */
#include "nodebase/NodeBaseFileResult.h"

#include "base/RegularFile.h"

namespace {

// With just these two overloads a plain int or int32_t argument is ambiguous, which is why callers
// cast such fields to int64_t.
std::string Num(int64_t value) { return std::to_string(value); }
std::string Num(uint64_t value) { return std::to_string(value); }

std::string DamageReason(const NodeBaseFileResult& r) {
    using D = NodeBaseFileResult::Damage;
    // The index is zero-based and the user sees it from one: index 0 is shown as № 1. Widening
    // before the addition keeps the largest int from overflowing.
    const std::string node = Num(int64_t(r.damagedNode) + 1);
    switch (r.damage) {
        // The 1204 in this text is a literal and has to stay equal to kFileHeaderSize.
        case D::ShortHeader:
            return "Файл короче заголовка: " + Num(r.fileSize) + " байт из 1204.";
        case D::NegativeNodeCount:
            return "Число узлов учета в заголовке отрицательно: " + Num(int64_t(r.declaredNodes)) +
                   ".";
        case D::TruncatedNode:
            return "Файл обрывается на узле учета № " + node + ": заявлено узлов учета " +
                   Num(int64_t(r.declaredNodes)) + ".";
        case D::NegativeDeviceCount:
            return "Число устройств узла учета № " + node +
                   " отрицательно: " + Num(int64_t(r.declaredDevices)) + ".";
        case D::TruncatedDevice:
            return "Файл обрывается на устройствах узла учета № " + node + ": заявлено " +
                   Num(int64_t(r.declaredDevices)) + ", прочитано " +
                   Num(int64_t(r.devicesOfDamagedNode)) + ".";
        // The subtraction is unsigned, so bytesUsed must not exceed fileSize. A base without nodes
        // uses 1204 bytes, so a file of 1210 gives 6.
        case D::TrailingBytes:
            return "После последнего узла учета в файле лишние данные: " +
                   Num(r.fileSize - r.bytesUsed) + " байт.";
        case D::None:
            break;
    }
    return {};
}

std::string CopyLine(const NodeBaseFileResult& r) {
    if (r.copyKept)
        return "Копия поврежденного файла сохранена: " + r.copyPath +
               "\nПри следующем сохранении базы файл будет записан заново из прочитанных записей.";
    return "Не удалось сохранить копию поврежденного файла (" + r.copyError +
           "). Пока копии нет, файл не будет перезаписан.";
}

}  // namespace

// Damaged counts as usable although UserMessage still has text for it, so a true result does not
// mean there is nothing to show.
bool NodeBaseFileResult::Ok() const {
    return outcome == Outcome::Loaded || outcome == Outcome::Missing ||
           outcome == Outcome::Damaged || outcome == Outcome::Saved;
}

std::string NodeBaseFileResult::UserMessage() const {
    switch (outcome) {
        case Outcome::Loaded:
        case Outcome::Missing:
        case Outcome::Saved:
            return {};
        // The system's own text for the error stays whole; the file is named
        // so that the user knows which one to look at.
        case Outcome::OpenFailed:
        case Outcome::ReadFailed:
            return "Не удалось прочитать файл базы узлов учета " + path + ":\n" + systemMessage;
        case Outcome::WriteFailed:
            return "Не удалось записать файл базы узлов учета " + path + ":\n" + systemMessage;
        case Outcome::Changed:
            return "Файл базы узлов учета " + path +
                   " изменен другим окном или другой программой после того, как это окно его "
                   "прочитало. Изменения этого окна не записаны, чтобы не потерять чужие.";
        case Outcome::Busy:
            return "Файл базы узлов учета " + path +
                   " сейчас записывает другая программа. Изменения не записаны; повторите "
                   "сохранение позже.";
        // bytesUsed includes the header, so a file with no complete node still reports 1204 bytes
        // read, unless the header itself is short.
        case Outcome::Damaged:
            return "Файл базы узлов учета поврежден: " + path + "\n" + DamageReason(*this) + "\n" +
                   "Прочитано " + Num(bytesUsed) + " из " + Num(fileSize) + " байт: узлов учета " +
                   Num(int64_t(nodesRead)) + ", устройств " + Num(devicesRead) +
                   ". Остальное содержимое файла не загружено.\n" + CopyLine(*this);
        case Outcome::NotRegular:
            return "Файл базы узлов учета " + path +
                   " не является обычным файлом. Он не открыт и не изменен.";
        case Outcome::TooLarge:
            return "Файл базы узлов учета " + path + " слишком велик: " + Num(fileSize) +
                   " байт, а база узлов учета не бывает больше " + Num(fw::kMaxDataFileSize) +
                   " байт. Файл не прочитан.";
        // The reason comes from copyError, not systemMessage, because the step that failed was the
        // copy.
        case Outcome::NotPreserved:
            return "Файл базы узлов учета " + path +
                   " не удалось прочитать целиком, а сохранить его копию не удалось (" + copyError +
                   "). Файл не перезаписан.";
    }
    // The switch has no default, so a compiler can warn when a new outcome lacks a text.
    return {};
}
