#include "YDAutoEdits/EditsPages.h"

namespace YDAutoEdits {

QString rawValue(EditsSortOption option)
{
    switch (option) {
    case EditsSortOption::lastEdited:
        return QStringLiteral("lastEdited");
    case EditsSortOption::newest:
        return QStringLiteral("newest");
    case EditsSortOption::oldest:
        return QStringLiteral("oldest");
    case EditsSortOption::nameAscending:
        return QStringLiteral("nameAscending");
    case EditsSortOption::nameDescending:
        return QStringLiteral("nameDescending");
    }
    return {};
}

std::optional<EditsSortOption> editsSortOptionFromRaw(const QString& raw)
{
    for (const EditsSortOption option : allEditsSortOptions())
        if (rawValue(option) == raw)
            return option;
    return std::nullopt;
}

const std::vector<EditsSortOption>& allEditsSortOptions()
{
    static const std::vector<EditsSortOption> options{EditsSortOption::lastEdited, EditsSortOption::newest,
                                                      EditsSortOption::oldest, EditsSortOption::nameAscending,
                                                      EditsSortOption::nameDescending};
    return options;
}

} // namespace YDAutoEdits
