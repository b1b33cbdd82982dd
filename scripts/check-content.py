#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
"""Checks the game files, the word list and the pictures shipped in content/.

Every rule the question builder relies on is checked here, so a typing slip in
a game file is caught before a pupil meets a question that cannot be built.
A few rules of our own are stricter than the program needs (plain ASCII, no
empty lines, no underscores) to keep the shipped files easy to read and edit.

Run: /usr/bin/python3 scripts/check-content.py [content folder]
Prints one line per fault (file, line, what is wrong) and exits 1 on any.
"""

import itertools
import re
import sys
from pathlib import Path

MAX_FIELDS = 401
MAX_LINE_LENGTH = 4094
MIN_LINES, MAX_LINES = 8, 15
MIN_FILES_PER_TYPE = 3
MIN_WORDS_IN_LIST = 200
BLANK = "_____"
STYLE_JOINER = "..."

# folder below exams/, start of every file name, the two letters by which the
# results window tells the game type
GAME_TYPES = {
    "pictures": ("pictures/tests", "pic ", "pi"),
    "one": ("one", "one ", "on"),
    "five": ("five", "five ", "fi"),
    "synonym": ("synonym", "syn ", "sy"),
    "emotive": ("emotive", "emo ", "em"),
    "style": ("style", "style ", "st"),
}
SAMPLE_GAME = "pictures/tests/pic animals 1.vesk"


class Faults:
    def __init__(self, root):
        self.root = root
        self.items = []

    def add(self, path, line, text):
        where = str(Path(path).relative_to(self.root))
        if line:
            where += f", line {line}"
        self.items.append(f"{where}: {text}")


def is_letter(c):
    return ("A" <= c <= "Z") or ("a" <= c <= "z")


def split_fields(line):
    """The program's field split: at most 401 fields, each trimmed of codes 0..32."""
    fields = [""]
    for c in line:
        if len(fields) > MAX_FIELDS:
            break
        if c == "|":
            fields.append("")
        else:
            fields[-1] += c
    count = line.count("|") + 1
    fields = [f.strip("".join(chr(i) for i in range(33))) for f in fields[:MAX_FIELDS]]
    fields += [""] * (MAX_FIELDS - len(fields))
    return fields, count


def trim_to_letters(text):
    while len(text) >= 2 and not is_letter(text[-1]):
        text = text[:-1]
    while len(text) >= 2 and not is_letter(text[0]):
        text = text[1:]
    return text


def is_word_char(text, pos):
    return 0 <= pos < len(text) and (text[pos].isalnum() or text[pos] == "_")


def find_whole_word(text, word):
    pos = text.find(word)
    while pos >= 0:
        if not is_word_char(text, pos - 1) and not is_word_char(text, pos + len(word)):
            return pos
        pos = text.find(word, pos + 1)
    return -1


def read_lines(path, faults):
    """The lines of a content file, or None when its bytes are unusable."""
    data = path.read_bytes()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        faults.add(path, 0, f"not UTF-8 ({error})")
        return None
    if text.startswith("\ufeff"):
        faults.add(path, 0, "starts with a byte order mark")
    wide = next((i for i, c in enumerate(text) if ord(c) > 126), None)
    if wide is not None:
        faults.add(path, 0, f"character {text[wide]!r} at offset {wide} is not plain ASCII")
    if not text.endswith("\r\n"):
        faults.add(path, 0, "does not end with CR LF")
    if re.search(r"\r(?!\n)|(?<!\r)\n", text):
        faults.add(path, 0, "has a line break that is not CR LF")
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def check_line_shape(path, number, line, faults):
    if line.strip() == "":
        faults.add(path, number, "empty line")
        return False
    if len(line) > MAX_LINE_LENGTH:
        faults.add(path, number, f"longer than {MAX_LINE_LENGTH} characters")
    if line.count("|") >= MAX_FIELDS:
        faults.add(path, number, f"more than {MAX_FIELDS} fields")
    if "_" in line:
        faults.add(path, number, "holds an underscore, which looks like a blank")
    if "\t" in line:
        faults.add(path, number, "holds a tab")
    return True


def distinct_trimmed(fields, minimum_length, exclude=None):
    words = []
    for field in fields:
        word = trim_to_letters(field)
        if len(word) >= minimum_length and word != exclude and word not in words:
            words.append(word)
    return words


def check_pictures_line(path, number, fields, count, faults, pictures_used):
    picture = fields[0]
    if count < 9:
        faults.add(path, number, f"needs a picture and eight words, has {count} fields")
    if fields[10]:
        faults.add(path, number, "field 10 is not empty (the program reports this as an error)")
    if not picture.lower().endswith((".jpg", ".jpeg")):
        faults.add(path, number, f"picture name {picture!r} is not a .jpg file")
    pictures_used.add(picture)
    image = path.parent.parent / "images" / picture
    if not image.is_file():
        faults.add(path, number, f"picture {picture!r} does not exist in pictures/images")
    elif not image.read_bytes().startswith(b"\xff\xd8\xff"):
        faults.add(path, number, f"picture {picture!r} is not JPEG data")
    words = [trim_to_letters(f) for f in fields[1:9]]
    if any(not w or not all(is_letter(c) for c in w) for w in words):
        faults.add(path, number, "each of the eight answer words must be letters only")
    if len(set(words)) != 8:
        faults.add(path, number, "the eight answer words are not all different")


def check_one_word_line(path, number, fields, count, faults):
    if count < 2:
        faults.add(path, number, "a sentence needs at least two words")
    elif not distinct_trimmed(fields[1:count], 2):
        faults.add(path, number, "no word after the first has two or more letters to ask")


def check_five_words_line(path, number, fields, count, faults):
    eligible = distinct_trimmed(fields[:count], 2)
    if len(eligible) < 5:
        faults.add(path, number, f"only {len(eligible)} distinct words of two or more letters, needs 5")


def check_synonyms_line(path, number, fields, count, faults):
    word, sentence = fields[0], fields[5]
    if count < 6:
        faults.add(path, number, f"needs word, four choices and a sentence, has {count} fields")
        return
    if not all(fields[:6]):
        faults.add(path, number, "one of the six fields is empty")
        return
    if len(set(fields[1:5])) != 4:
        faults.add(path, number, "the four choices are not all different")
    whole = find_whole_word(sentence, word)
    if whole < 0:
        faults.add(path, number, f"{word!r} is not a whole word of the sentence (same capitals)")
    elif sentence.find(word) != whole:
        faults.add(path, number, f"{word!r} occurs earlier in the sentence inside another word")


def check_emotive_line(path, number, fields, count, faults):
    emotive = fields[0]
    passage = fields[1:count]
    if not emotive:
        faults.add(path, number, "the emotive word (field 0) is empty")
        return
    trimmed = [trim_to_letters(f) for f in passage]
    if emotive not in trimmed:
        faults.add(path, number, f"emotive word {emotive!r} is not a word of the passage")
    # A second spelling of the emotive word (other capitals) could be offered
    # as a wrong choice beside the right one.
    if any(w != emotive and w.lower() == emotive.lower() for w in trimmed):
        faults.add(path, number, f"the passage holds {emotive!r} with other capitals")
    eligible = distinct_trimmed(passage, 3, exclude=emotive)
    if len(eligible) < 3:
        faults.add(path, number, f"only {len(eligible)} distinct other words of three or more letters, needs 3")


def style_text(fields, orders):
    """The shown text for one ordering of each choice point's phrases, with the
    position at which each phrase (by field number) stands."""
    text, where = fields[0], {}
    for point, order in enumerate(orders):
        first = 1 + 4 * point
        for offset in order:
            text += STYLE_JOINER
            where.setdefault(first + offset, []).append(len(text))
            text += fields[first + offset]
        text += STYLE_JOINER + fields[4 + 4 * point]
    return text, where


def check_style_line(path, number, fields, count, faults):
    if count != 13:
        faults.add(path, number, f"needs exactly 13 fields, has {count}")
        return
    if not all(fields[:13]):
        faults.add(path, number, "one of the thirteen fields is empty")
        return
    for point in range(3):
        phrases = fields[1 + 4 * point:4 + 4 * point]
        if len(set(phrases)) != 3:
            faults.add(path, number, f"the phrases of choice point {point + 1} are not all different")
            return
    # The choices are shuffled, so every order of every choice point must find
    # each phrase first at its own place.
    reported = set()
    for orders in itertools.product(itertools.permutations(range(3)), repeat=3):
        text, where = style_text(fields, orders)
        for field, (position,) in where.items():
            if text.find(fields[field]) != position and field not in reported:
                reported.add(field)
                faults.add(path, number, f"phrase {fields[field]!r} (field {field}) occurs earlier in the text")


LINE_CHECKS = {
    "one": check_one_word_line,
    "five": check_five_words_line,
    "synonym": check_synonyms_line,
    "emotive": check_emotive_line,
    "style": check_style_line,
}


def check_game_file(path, kind, faults, pictures_used):
    _, start, letters = GAME_TYPES[kind]
    if not path.name.startswith(start):
        faults.add(path, 0, f"file name does not start with {start!r}")
    if path.name[:2] != letters:
        faults.add(path, 0, f"file name does not start with the letters {letters!r}")
    lines = read_lines(path, faults)
    if lines is None:
        return
    if not MIN_LINES <= len(lines) <= MAX_LINES:
        faults.add(path, 0, f"has {len(lines)} lines, wanted {MIN_LINES} to {MAX_LINES}")
    for number, line in enumerate(lines, start=1):
        if not check_line_shape(path, number, line, faults):
            continue
        fields, count = split_fields(line)
        if kind == "pictures":
            check_pictures_line(path, number, fields, count, faults, pictures_used)
        else:
            LINE_CHECKS[kind](path, number, fields, count, faults)


def check_word_list(path, faults):
    if not path.is_file():
        faults.add(path.parent, 0, "words.txt is missing")
        return
    words = read_lines(path, faults)
    if words is None:
        return
    if len(words) < MIN_WORDS_IN_LIST:
        faults.add(path, 0, f"has {len(words)} entries, wanted at least {MIN_WORDS_IN_LIST}")
    seen = {}
    for number, word in enumerate(words, start=1):
        if not word or not all(is_letter(c) for c in word):
            faults.add(path, number, f"entry {word!r} is not a word of letters only")
        if word in seen:
            faults.add(path, number, f"entry {word!r} repeats line {seen[word]}")
        seen.setdefault(word, number)
    drawable = {w for w in words[1:len(words) - 2] if w}
    if len(drawable) < 8:
        faults.add(path, 0, "fewer than eight distinct words can be drawn")


def check_pictures_folder(images, pictures_used, faults):
    for image in sorted(images.glob("*")):
        if image.name not in pictures_used:
            faults.add(image, 0, "picture is not used by any game file")


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "content")
    exams = root / "exams"
    faults = Faults(root)
    pictures_used = set()
    files_checked = 0
    for kind, (folder, _, _) in GAME_TYPES.items():
        games = sorted((exams / folder).glob("*.vesk"))
        if len(games) < MIN_FILES_PER_TYPE:
            faults.add(exams / folder, 0, f"has {len(games)} game files, wanted at least {MIN_FILES_PER_TYPE}")
        for game in games:
            check_game_file(game, kind, faults, pictures_used)
            files_checked += 1
    if not (exams / SAMPLE_GAME).is_file():
        faults.add(exams, 0, f"the sample game {SAMPLE_GAME!r} is missing")
    check_word_list(exams / "words.txt", faults)
    check_pictures_folder(exams / "pictures" / "images", pictures_used, faults)
    for fault in faults.items:
        print(fault)
    print(f"{files_checked} game files checked, {len(faults.items)} faults")
    return 1 if faults.items else 0


if __name__ == "__main__":
    sys.exit(main())
