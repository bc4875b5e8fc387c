/*
 * Turns the file contents linked into the executable into a table of names and byte views. The
 * views point straight at the linked data, so building the table copies no content.
 */
#include "launcher/embedded_files.h"

// The blocks are laid out by the generated embedded_files.S, each between a
// begin and an end symbol, in table order.
extern "C" {
// Declared as arrays, because the symbol's own address is wanted; a pointer would be read out of
// the file's first bytes.
extern const char vantrelo_embedded_0_begin[], vantrelo_embedded_0_end[];
extern const char vantrelo_embedded_1_begin[], vantrelo_embedded_1_end[];
extern const char vantrelo_embedded_2_begin[], vantrelo_embedded_2_end[];
extern const char vantrelo_embedded_3_begin[], vantrelo_embedded_3_end[];
extern const char vantrelo_embedded_4_begin[], vantrelo_embedded_4_end[];
extern const char vantrelo_embedded_5_begin[], vantrelo_embedded_5_end[];
}

namespace launcher {
namespace {

std::string_view Block(const char* begin, const char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

const std::array<EmbeddedFile, kEmbeddedFileCount>& EmbeddedFileTable() {
  // Each name is tied to its block only by the number in the symbols, so a reordering here must
  // match the generated layout.
  static const std::array<EmbeddedFile, kEmbeddedFileCount> table = {{
      {"/vorpek.pkg"_t, Block(vantrelo_embedded_0_begin, vantrelo_embedded_0_end)},
      {"/WebBrowserKit.rtl"_t, Block(vantrelo_embedded_1_begin, vantrelo_embedded_1_end)},
      {"/thread.rtl"_t, Block(vantrelo_embedded_2_begin, vantrelo_embedded_2_end)},
      {"/internet.rtl"_t, Block(vantrelo_embedded_3_begin, vantrelo_embedded_3_end)},
      {"/kernel.rtk"_t, Block(vantrelo_embedded_4_begin, vantrelo_embedded_4_end)},
      {"/shell.rtl"_t, Block(vantrelo_embedded_5_begin, vantrelo_embedded_5_end)},
  }};
  return table;
}

}  // namespace launcher
