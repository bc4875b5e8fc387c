#pragma once
// The names the downloader gives to what it saves.

#include "utilities/text/text_operations.h"

namespace vorpek {

/// A page or colour title made fit to name a folder or file, in three passes
/// over two-byte characters (a second byte never matches): spaces removed,
/// then "/" and "\" made spaces, "*" and ":" removed; then the double quote,
/// "<", ">" and "?" removed; then "-阿里巴巴" and " - 阿里巴巴" removed. Every
/// other character stays ("|", tabs, full-width spaces, a trailing dot). The
/// empty title gives the empty text.
Text CleanFileName(const Text& title);

/// The product folder's name for a page title: CleanFileName of it, except
/// that a title cleaning to "." or ".." gives the empty name, since either
/// would name the save folder itself or its parent under another name.
Text ProductFolderName(const Text& title);

}  // namespace vorpek
