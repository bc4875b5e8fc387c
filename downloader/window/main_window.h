#pragma once
// The downloader's main window, in which the user works: the address of a
// product page or listing, the save folder, the parts to download, the mode
// and the listing page to begin with. Its units are public so that the
// handlers and the downloads read and write them.

#include "runtime/kernel/windows.h"
#include "utilities/text/text_operations.h"

namespace vorpek {

/// The main window as designed: 604 x 216 outer, centred, fixed size,
/// minimisable but not maximisable, closed by Esc.
class MainWindow : public rt::Window {
 public:
  MainWindow();

  rt::RadioButton 单选框_单款下载;
  rt::RadioButton 单选框_列表下载;
  rt::GroupBox 分组框1;
  rt::Label 标签5;
  rt::EditBox 编辑框_起始页;
  rt::Label 标签6;
  rt::HyperlinkBox 超级链接框1;
  rt::Label 标签1;
  rt::EditBox 编辑框_宝贝地址;
  rt::Label 标签2;
  rt::EditBox 编辑框_保存位置;
  rt::Button 按钮_浏览;
  rt::Label 标签3;
  rt::CheckBox 选择框_主图图片;
  rt::CheckBox 选择框_颜色图;
  rt::CheckBox 选择框_详情图;
  rt::CheckBox 选择框_描述源码;
  rt::CheckBox 选择框_创建快捷方式;
  rt::Button 按钮_开始下载;
  rt::Label 标签4;
};

/// The program's one main window, made on first use.
MainWindow& TheMainWindow();

/// The package's entry: loads the main window modally without owner and
/// returns when it has closed.
void RunMainWindow();

/// Created event: gives the window a taskbar button of its own and fills the
/// save folder box with the desktop folder, one "/" and "宝贝下载" ("/宝贝下载"
/// when the desktop folder cannot be determined). Creates no folder.
void OnMainWindowCreated();

/// Single mode chosen: the address label reads "宝贝地址:"; the address box
/// keeps what it holds.
void OnSingleModeChosen();

/// List mode chosen, on every click: the address label reads "列表地址:" and
/// the address box the listing hint, whatever it held.
void OnListModeChosen();

/// The folder dialog: a chosen folder puts it, one "/" and "宝贝下载" in the
/// save folder box; a cancelled dialog leaves the box as it is.
void OnBrowseClicked();

/// The site link: opens the maker's web site in the user's browser.
void OnMakerSiteLinkClicked();

}  // namespace vorpek
