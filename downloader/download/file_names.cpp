#include "downloader/download/file_names.h"

#include "utilities/text/extraction.h"

namespace vorpek {

Text CleanFileName(const Text& title) {
  const Text removed;
  // Spaces go before slashes become spaces: the result holds a space only
  // where a "/" or a backslash stood.
  Text name = BatchReplace(title, std::nullopt, std::nullopt, std::nullopt, " "_t, removed, "/"_t,
                           " "_t, "\\"_t, " "_t, "*"_t, removed, ":"_t, removed);
  name = BatchReplace(name, std::nullopt, std::nullopt, std::nullopt, "\""_t, removed, "<"_t,
                      removed, ">"_t, removed, "?"_t, removed);
  return BatchReplace(name, std::nullopt, std::nullopt, std::nullopt, "-阿里巴巴"_t, removed,
                      " - 阿里巴巴"_t, removed);
}

Text ProductFolderName(const Text& title) {
  Text name = CleanFileName(title);
  if (name == "."_t || name == ".."_t) return Text();
  return name;
}

}  // namespace vorpek
