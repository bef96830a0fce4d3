#include "testing/ui/UiTesting.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zor::platform::ui::testing {

void AnotherProgramCopiesText(std::u16string_view text)
{
    QGuiApplication::clipboard()->setText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace zor::platform::ui::testing
