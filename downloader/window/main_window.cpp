/*
 * Lays out the window in which the user gives an address, a save folder and the parts to download,
 * and answers its events. RunMainWindow loads the window modally; the created event fills in the
 * default save folder, and after that the click handlers change labels and boxes or, for the start
 * button, hand over to OnStartClicked. The boxes themselves hold the settings: the downloads read
 * them when needed, so what a handler writes here counts from the next read on.
 */
#include "downloader/window/main_window.h"

#include "downloader/download/product_download.h"
#include "downloader/marketplace.h"
#include "runtime/kernel/files.h"
#include "runtime/kernel/user32.h"
#include "runtime/shell/shell.h"
#include "runtime/shell/shell_functions.h"

namespace vorpek {
namespace {

constexpr rt::Colour kRed{255, 0, 0};
constexpr rt::Colour kLinkHover{0, 96, 192};
constexpr rt::Colour kBlue{0, 0, 255};
constexpr rt::Colour kYellow{255, 255, 0};

rt::WindowDesign MainWindowDesign() {
  return {
      .caption = "Vantrelo 3.0 (Morbeck出品)"_t,
      .geometry = {0, 0, 604, 216},
      .centred = true,
      .resizable = false,
      .minimise_button = true,
      .maximise_button = false,
      .close_on_escape = true,
      .start_maximised = false,
      .name = "MainWindow",
  };
}

// `folder`, exactly one separator and "宝贝下载": a folder that ends in the
// separator (the root, the desktop) gives none of its own.
Text SaveFolderIn(const Text& folder) {
  Text path = folder;
  // The empty test comes first because back() must not be called on an empty view. "/home/a" and
  // "/home/a/" both give "/home/a/宝贝下载", and an empty folder gives "/宝贝下载".
  if (path.empty() || path.view().back() != rt::kPathSeparator) path += rt::PathSeparatorText();
  return path + "宝贝下载"_t;
}

}  // namespace

// Units are constructed in the order the class declares them, whatever the order of this list.
// 分组框1 must stay declared ahead of the units that take it as their parent, or they would be handed
// an object not yet constructed.
MainWindow::MainWindow()
    : rt::Window(MainWindowDesign()),
      单选框_单款下载(*this, "单选框_单款下载",
                      {.text = "单款宝贝下载"_t, .geometry = {11, 9, 93, 23}, .checked = true}),
      单选框_列表下载(*this, "单选框_列表下载",
                      {.text = "下载宝贝列表"_t, .geometry = {136, 9, 136, 23}}),
      分组框1(*this, "分组框1", {.geometry = {296, -2, 294, 39}}),
      标签5(分组框1, "标签5", {.text = "从第"_t, .geometry = {11, 10, 24, 24}}),
      编辑框_起始页(
          分组框1, "编辑框_起始页",
          {.text = "1"_t, .geometry = {39, 10, 40, 24}, .alignment = rt::TextAlignment::kCentre}),
      标签6(分组框1, "标签6", {.text = "页开始下载"_t, .geometry = {83, 10, 141, 24}}),
      超级链接框1(分组框1, "超级链接框1",
                  {.text = "访问官网"_t,
                   .geometry = {232, 15, 56, 16},
                   .text_colour = kRed,
                   .hover_colour = kLinkHover}),
      标签1(*this, "标签1", {.text = "宝贝地址:"_t, .geometry = {10, 42, 56, 16}}),
      编辑框_宝贝地址(*this, "编辑框_宝贝地址",
                      {.text = "请输入1688阿里巴巴平台的宝贝地址链接"_t,
                       .geometry = {62, 39, 528, 24},
                       .text_colour = kBlue}),
      标签2(*this, "标签2", {.text = "保存位置:"_t, .geometry = {9, 76, 56, 16}}),
      编辑框_保存位置(*this, "编辑框_保存位置", {.geometry = {62, 72, 472, 24}}),
      按钮_浏览(*this, "按钮_浏览", {.text = "选择"_t, .geometry = {534, 71, 56, 24}}),
      标签3(*this, "标签3", {.text = "选择需要下载的数据:"_t, .geometry = {8, 109, 119, 24}}),
      选择框_主图图片(*this, "选择框_主图图片",
                      {.text = "主图图片"_t, .geometry = {128, 111, 76, 24}, .checked = true}),
      选择框_颜色图(*this, "选择框_颜色图",
                    {.text = "颜色图"_t, .geometry = {216, 111, 64, 24}, .checked = true}),
      选择框_详情图(*this, "选择框_详情图",
                    {.text = "描述图"_t, .geometry = {294, 111, 58, 24}, .checked = true}),
      选择框_描述源码(*this, "选择框_描述源码",
                      {.text = "描述源码"_t, .geometry = {376, 111, 72, 24}, .checked = true}),
      选择框_创建快捷方式(
          *this, "选择框_创建快捷方式",
          {.text = "创建原宝贝快捷方式"_t, .geometry = {462, 115, 128, 16}, .checked = true}),
      按钮_开始下载(*this, "按钮_开始下载",
                    {.text = "开始下载"_t, .geometry = {360, 143, 227, 38}}),
      标签4(*this, "标签4",
            {.text = " 注：本工具专为阿里巴巴平台打造,其他平台不保证可用性"_t,
             .geometry = {8, 150, 328, 26},
             .alignment = rt::TextAlignment::kCentre,
             .background = kYellow}) {
  // The handlers are plain functions that reach the window through TheMainWindow, whose static
  // pointer is still being initialised while this constructor runs. None of them may therefore be
  // called from here; they are only attached, ready for the load that follows.
  on_created = OnMainWindowCreated;
  单选框_单款下载.on_click = OnSingleModeChosen;
  单选框_列表下载.on_click = OnListModeChosen;
  按钮_浏览.on_click = OnBrowseClicked;
  超级链接框1.on_click = OnMakerSiteLinkClicked;
  按钮_开始下载.on_click = OnStartClicked;
}

MainWindow& TheMainWindow() {
  // Never destroyed: a process that ends with the window still loaded would
  // otherwise delete its Qt widgets among the exit handlers, after parts of
  // Qt are gone (seen to corrupt the heap under X11).
  static MainWindow* const window = new MainWindow;
  return *window;
}

void RunMainWindow() { rt::LoadWindow(TheMainWindow(), nullptr, rt::LoadMode::kModal); }

void OnMainWindowCreated() {
  MainWindow& window = TheMainWindow();
  // This call replaces the whole extended style instead of adding a bit to it, so another extended
  // style wanted here has to be combined into the same value.
  rt::SetWindowLongA(window.NativeHandle(), rt::GWL_EXSTYLE, rt::WS_EX_APPWINDOW);
  // The desktop folder ends in the separator, or is empty when unknown.
  window.编辑框_保存位置.SetText(SaveFolderIn(rt::GetSpecialFolderPath(rt::kDesktopFolder)));
}

void OnSingleModeChosen() { TheMainWindow().标签1.SetText("宝贝地址:"_t); }

void OnListModeChosen() {
  MainWindow& window = TheMainWindow();
  window.标签1.SetText("列表地址:"_t);
  // The hint contains no "http", so OnStartClicked asks for an address until the user has replaced
  // it.
  window.编辑框_宝贝地址.SetText("请输入1688阿里巴巴平台的宝贝分类链接"_t);
}

void OnBrowseClicked() {
  const Text folder = rt::BrowseForFolder("请选择保存目录"_t);
  // Without this return a cancelled dialog would pass an empty folder to SaveFolderIn and put
  // "/宝贝下载" in the box.
  if (folder.empty()) return;
  TheMainWindow().编辑框_保存位置.SetText(SaveFolderIn(folder));
}

void OnMakerSiteLinkClicked() {
  // The "open" verb leaves the choice of browser to the system.
  rt::ShellExecuteA(nullptr, "open", kMakerSiteAddress, "", "", rt::SW_SHOW);
}

}  // namespace vorpek
