#!/usr/bin/env python3
"""The client's texts and their catalogues (po/).

  scripts/catalogue.py update    the template po/varnholt-client.pot from src/ and the desktop
                                 files, and every catalogue of po/LINGUAS merged with it
  scripts/catalogue.py check     fails, naming what, when a text of src/ bypasses the catalogue
                                 (see lint below), when the template is not the one the sources
                                 give, or when a catalogue misses a translation, holds a fuzzy
                                 one or does not pass msgfmt --check
  scripts/catalogue.py lint FILE...   the literal check alone, on the files given

Texts are found by xgettext under the keywords of the client's translation calls: Tr and
TrN in the core (src/platform/Translation.h), GLib's _, N_, C_ and NC_ in the GTK backend.

What the literal check calls a text that bypasses the catalogue, in a string literal outside
comments:
  - any Chinese character: the message ids are English, the Chinese texts live in po/zh_CN.po;
  - words handed straight to what shows them (a window's title, a message box, a button, a
    menu item, a label; see SHOWN_BY), or assigned to a title, caption, tooltip, label or
    heading, unless inside a translation call. printf conversions ("%s") are no words.
Log lines, addresses, settings keys, scripts and style sheets are not the player's words.
"""

import ast
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PO_DIR = os.path.join(ROOT, "po")
DOMAIN = "varnholt-client"
TEMPLATE = os.path.join(PO_DIR, DOMAIN + ".pot")
PACKAGING_TEMPLATES = ["packaging/desktop-entry.desktop.in", "packaging/client.metainfo.xml.in"]
KEYWORDS = ["Tr", "TrN:1,2", "_", "N_", "C_:1c,2", "NC_:1c,2"]

TRANSLATION_CALLS = {"Tr", "TrN", "_", "N_", "C_", "NC_", "g_dgettext", "dgettext", "dngettext", "gettext"}
SHOWN_BY = {
    # the core's
    "SetTitle", "ShowMessageBox", "AddCaptionButton", "CreateImageButton", "AddTrayIcon", "TrayMenuItem",
    # GTK's
    "gtk_window_set_title", "gtk_label_new", "gtk_label_set_text", "gtk_label_set_markup",
    "gtk_label_new_with_mnemonic", "gtk_button_new_with_label", "gtk_button_new_with_mnemonic",
    "gtk_button_set_label", "gtk_dialog_new_with_buttons", "gtk_dialog_add_button", "gtk_dialog_add_buttons",
    "gtk_message_dialog_new", "gtk_message_dialog_format_secondary_text", "gtk_message_dialog_set_markup",
    "gtk_menu_item_new_with_label", "gtk_menu_item_new_with_mnemonic", "gtk_widget_set_tooltip_text",
    "gtk_widget_set_tooltip_markup", "gtk_entry_set_placeholder_text", "gtk_widget_create_pango_layout",
    "pango_layout_set_text", "atk_object_set_name", "atk_object_set_description", "app_indicator_set_title",
    "gtk_status_icon_set_tooltip_text", "gtk_status_icon_set_title", "gtk_check_button_new_with_label",
}
SHOWN_FIELDS = {"title", "caption", "tooltip", "label", "heading"}

CHINESE = re.compile("[\u2e80-\u9fff\uf900-\ufaff\uff00-\uffef]")
PRINTF_CONVERSION = re.compile(r"%(\d+\$)?[-+ #0]*(\d+|\*)?(\.(\d+|\*))?(hh|h|ll|l|L|z|j|t)?[a-zA-Z%]")
WORD = re.compile(r"[A-Za-z]{2,}")


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(2)


# --- the literal check -------------------------------------------------------------------

TOKEN = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?\*/)
      | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\\s]{0,16})\((?P<rawbody>.*?)\)(?P=delim)")
      | (?P<string>(?:u8|[uUL])?"(?P<body>(?:\\.|[^"\\\n])*)")
      | (?P<char>'(?:\\.|[^'\\\n])*')
      | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
      | (?P<space>\s+)
      | (?P<other>.)""",
    re.S | re.X)


def tokens(text):
    """(kind, value, line) for names, string literals and punctuation; comments dropped."""
    line = 1
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        value = match.group(kind)
        if kind == "raw":
            yield "string", match.group("rawbody"), line
        elif kind == "string":
            yield "string", match.group("body"), line
        elif kind in ("name", "other"):
            yield kind, value, line
        line += value.count("\n")


def findings(path, text):
    """Each literal that bypasses the catalogue, as (line, literal, why)."""
    found = []
    # One frame per open bracket: the call it belongs to (or None) and whether it translates.
    stack = []
    previous = []  # the last two significant tokens
    field_assignment = None
    for kind, value, line in tokens(text):
        if kind == "string":
            inside_translation = any(frame[1] for frame in stack)
            if CHINESE.search(value):
                found.append((line, value, "Chinese text belongs in po/zh_CN.po; the message ids are English"))
            elif not inside_translation and WORD.search(PRINTF_CONVERSION.sub("", value)):
                calls = [frame[0] for frame in stack if frame[0] in SHOWN_BY]
                if calls:
                    found.append((line, value, "shown by %s without a translation call" % calls[-1]))
                elif field_assignment is not None:
                    found.append((line, value, "assigned to %s without a translation call" % field_assignment))
        if kind == "other" and value in "({":
            callee = previous[-1][1] if previous and previous[-1][0] == "name" else None
            if value == "{" and previous and previous[-1][1] == "=":
                callee = None
            stack.append((callee, callee in TRANSLATION_CALLS))
        elif kind == "other" and value in ")}" and stack:
            stack.pop()
        # `.title = "…"` or `title = "…"`, up to the end of the statement.
        if kind == "other" and value == "=" and previous and previous[-1][0] == "name" \
                and previous[-1][1] in SHOWN_FIELDS:
            field_assignment = previous[-1][1]
        elif kind == "other" and value in ";,)":
            field_assignment = None
        if kind != "string":
            previous = (previous + [(kind, value)])[-2:]
    return found


def source_files():
    files = []
    for directory, _, names in os.walk(os.path.join(ROOT, "src")):
        files += [os.path.join(directory, name) for name in names if name.endswith((".cpp", ".h"))]
    return sorted(files)


def lint(paths):
    problems = 0
    for path in paths:
        with open(path, encoding="utf-8") as source:
            text = source.read()
        for line, literal, why in findings(path, text):
            problems += 1
            print('%s:%d: "%s": %s' % (os.path.relpath(path, ROOT), line, literal, why))
    return problems


# --- the template and the catalogues -------------------------------------------------------

def run(arguments, **options):
    return subprocess.run(arguments, check=False, text=True, capture_output=True, **options)


def extract(output):
    """The template the sources give, into OUTPUT."""
    common = ["xgettext", "--from-code=UTF-8", "--add-comments=TRANSLATORS:", "--add-location=file",
              "--package-name=" + DOMAIN, "--copyright-holder=The Varnholt client developers",
              "--msgid-bugs-address=client@varnholt.example", "-o", output]
    sources = [os.path.relpath(path, ROOT) for path in source_files()]
    steps = [common + ["--language=C++"] + ["--keyword=" + keyword for keyword in KEYWORDS] + sources,
             common + ["--join-existing"] + PACKAGING_TEMPLATES]
    for step in steps:
        result = run(step, cwd=ROOT)
        if result.returncode != 0:
            fail("xgettext failed:\n" + result.stderr)


def messages(path):
    """{(context, id): (translated, fuzzy)} of a .po or .pot file, the header and obsolete ones left out."""
    found = {}
    with open(path, encoding="utf-8") as catalogue:
        blocks = catalogue.read().split("\n\n")
    for block in blocks:
        fields, current, fuzzy = {}, None, False
        for line in block.splitlines():
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("#"):
                continue
            elif line.startswith('"') and current:
                fields[current] += ast.literal_eval(line)  # a C string literal, as xgettext writes it
            elif " " in line:
                current, literal = line.split(" ", 1)
                fields[current] = ast.literal_eval(literal)
        if fields.get("msgid"):
            translations = [text for key, text in fields.items() if key.startswith("msgstr")]
            found[(fields.get("msgctxt"), fields["msgid"])] = (bool(translations) and all(translations), fuzzy)
    return found


def describe(keys):
    return "\n".join("  %r%s" % (msgid, " (context %r)" % context if context else "") for context, msgid in sorted(
        keys, key=lambda key: key[1]))


def languages():
    with open(os.path.join(PO_DIR, "LINGUAS"), encoding="utf-8") as linguas:
        return [line.strip() for line in linguas if line.strip() and not line.startswith("#")]


def without_creation_date(text):
    return re.sub(r'"POT-Creation-Date: [^"]*"\n', "", text)


def update():
    with tempfile.TemporaryDirectory() as scratch:
        fresh = os.path.join(scratch, DOMAIN + ".pot")
        extract(fresh)
        with open(fresh, encoding="utf-8") as new:
            text = new.read()
        old = ""
        if os.path.exists(TEMPLATE):
            with open(TEMPLATE, encoding="utf-8") as current:
                old = current.read()
        # The date alone is no change worth a commit.
        if without_creation_date(old) != without_creation_date(text):
            with open(TEMPLATE, "w", encoding="utf-8") as template:
                template.write(text)
            print("updated", os.path.relpath(TEMPLATE, ROOT))
    for language in languages():
        catalogue = os.path.join(PO_DIR, language + ".po")
        result = run(["msgmerge", "--quiet", "--update", "--backup=none", "--add-location=file", catalogue, TEMPLATE])
        if result.returncode != 0:
            fail("msgmerge failed for %s:\n%s" % (catalogue, result.stderr))
    print("now translate what msgfmt --statistics calls untranslated or fuzzy in po/*.po")


def check():
    problems = lint(source_files())
    with tempfile.TemporaryDirectory() as scratch:
        fresh = os.path.join(scratch, DOMAIN + ".pot")
        extract(fresh)
        wanted = set(messages(fresh))
        template = set(messages(TEMPLATE))
        # Both ways: a text the template lacks, and one it keeps that the sources no longer have.
        for keys, what in ((wanted - template, "the template lacks texts of the sources"),
                           (template - wanted, "the template holds texts the sources no longer have")):
            if keys:
                problems += 1
                print("%s (scripts/catalogue.py update):\n%s" % (what, describe(keys)))
        for language in languages():
            catalogue = os.path.join(PO_DIR, language + ".po")
            translations = messages(catalogue)
            untranslated = {key for key in wanted if not translations.get(key, (False, False))[0]}
            fuzzy = {key for key in wanted if translations.get(key, (False, False))[1]}
            for keys, what in ((untranslated, "does not translate"), (fuzzy, "holds fuzzy translations of")):
                if keys:
                    problems += 1
                    print("po/%s.po %s:\n%s" % (language, what, describe(keys)))
            result = run(["msgfmt", "--check", "-o", os.devnull, catalogue])
            if result.returncode != 0:
                problems += 1
                print("po/%s.po fails msgfmt --check:\n%s" % (language, result.stderr.strip()))
    if problems:
        print("%d problem(s) with the client's texts" % problems)
        return 1
    print("every text of src/ goes through the catalogue; the template and po/%s.po are current"
          % ".po, po/".join(languages()))
    return 0


def main(arguments):
    if arguments[:1] == ["update"] and len(arguments) == 1:
        update()
        return 0
    if arguments[:1] == ["check"] and len(arguments) == 1:
        return check()
    if arguments[:1] == ["lint"] and len(arguments) > 1:
        return 1 if lint(arguments[1:]) else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
