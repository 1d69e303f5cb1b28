#!/usr/bin/env python3
"""What scripts/catalogue.py's literal check calls a text that bypasses the catalogue."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import catalogue  # noqa: E402


def found(code):
    return [literal for _, literal, _ in catalogue.findings("case.cpp", code)]


class LiteralCheck(unittest.TestCase):
    def test_bypassing_literals_are_found(self):
        cases = [
            ('SetTitle("客服");', ["客服"]),
            ('const char* kText = "正在加载…";', ["正在加载…"]),
            ('return Tr("保存");', ["保存"]),  # the ids are English
            ('auto page = R"(<button>重试</button>)";', ["<button>重试</button>"]),
            ('window->SetTitle("Support");', ["Support"]),
            ('ShowMessageBox(owner, Format(Tr("Saved to %s"), p), "Download Complete", b, i);', ["Download Complete"]),
            ('gtk_button_new_with_label("Retry");', ["Retry"]),
            ('AddTrayIcon(1, kName, {{kShow, "Show"}}, *this);', ["Show"]),
            ('description.title = "Varnholt";', ["Varnholt"]),
            ('gtk_dialog_new_with_buttons(_("Login"), parent, flags,\n    "Cancel", 1, nullptr);', ["Cancel"]),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(found(code), expected)

    def test_translated_and_unshown_literals_pass(self):
        cases = [
            'SetTitle(platform::Tr("Support"));',
            'gtk_button_new_with_label(_("Retry"));',
            'AddTrayIcon(1, kName, {{kShow, platform::Tr("Show")}}, *this);',
            'gtk_message_dialog_new(p, f, t, b, "%s", _("Busy"));',  # a format, no words
            'LogWarning("the page could not be loaded: " + address);',  # the log is English
            'settings.GetValue("platform") == "360";',
            '// SetTitle("客服") in a comment',
            '/* 中文 */ int x = 0;',
            "char c = '\"'; SetTitle(name);",
            'SetTitle(name + " - " + page);',  # punctuation between values
        ]
        for code in cases:
            with self.subTest(code=code):
                self.assertEqual(found(code), [])

    def test_lines_are_counted_across_comments_and_raw_strings(self):
        code = '/* one\ntwo */\nauto s = R"(a\nb)";\nSetTitle("Late");\n'
        self.assertEqual([line for line, _, _ in catalogue.findings("case.cpp", code)], [5])


if __name__ == "__main__":
    unittest.main()
