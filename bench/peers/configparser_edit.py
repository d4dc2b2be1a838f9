"""Edits an INI file with Python's configparser, as a small script does:
read it whole, change it, write it back in place.
    python3 configparser_edit.py FILE SECTION KEY VALUE [KEY VALUE]...   writes the keys
    python3 configparser_edit.py FILE SECTION                            deletes the section
"""
import configparser
import sys


def main(path, section, *pairs):
    config = configparser.ConfigParser(interpolation=None, delimiters=("=",),
                                       comment_prefixes=(";",), strict=False)
    config.optionxform = str  # keep the keys' letter case
    with open(path, encoding="latin-1", newline="") as file:
        config.read_file(file)
    if not pairs:
        config.remove_section(section)
    else:
        if not config.has_section(section):
            config.add_section(section)
        for key, value in zip(pairs[::2], pairs[1::2]):
            config.set(section, key, value)
    with open(path, "w", encoding="latin-1", newline="\r\n") as file:
        config.write(file, space_around_delimiters=False)


if __name__ == "__main__":
    main(*sys.argv[1:])
