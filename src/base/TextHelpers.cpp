// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/TextHelpers.h"

// Each helper treats only character 32 as a space. Tabs and other whitespace count as ordinary
// characters. The helpers build new strings and never change their argument. ValorEntero and
// ExtraerTokens rely on QuitarEspacios, QuitarEspaciosDcha and CompactarEspacios to normalise text
// before they parse or split it.
QString QuitarEspacios(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

QString QuitarEspaciosDcha(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString CompactarEspacios(const QString& text)
{
    const QString trimmed = QuitarEspacios(text);
    QString result;
    result.reserve(trimmed.size());
    // Because the text is already trimmed, a space is appended only when the previous kept
    // character is not a space. So "a   b" becomes "a b".
    for (const QChar c : trimmed) {
        if (c == u' ' && result.endsWith(u' '))
            continue;
        result.append(c);
    }
    return result;
}

QString ExtraerTokens(const QString& text, const QString& separator, int first, int count)
{
    if (separator.isEmpty())
        return {};
    // A separator is appended so that the last token is also closed by one, and every token can be
    // cut at indexOf. With a space separator, runs of spaces are compacted first, so they do not
    // yield empty tokens.
    QString work = (separator == QStringLiteral(" ") ? CompactarEspacios(text) : QuitarEspaciosDcha(text)) + separator;
    int i = 1;
    while (i < first && work.contains(separator)) {
        work.remove(0, work.indexOf(separator) + separator.size());
        ++i;
    }
    QString result;
    // Returns empty when the text has fewer than `first` tokens.
    if (i != first)
        return result;
    // Empty tokens are kept. For example, "a;b;;c" with ";", first 2 and count 2 becomes
    // "a;b;;c;", then "b;;c;", and the result is "b" plus ";" plus "", which is "b;".
    while (i < first + count) {
        const qsizetype at = work.indexOf(separator);
        if (at < 0)
            break;
        if (!result.isEmpty())
            result += separator;
        result += work.left(at);
        work.remove(0, at + separator.size());
        ++i;
    }
    return result;
}

int ValorEntero(const QString& text)
{
    QString work = text;
    work.replace(u'X', u'Z');
    work.remove(u'.');
    work = QuitarEspacios(work);
    qsizetype pos = 0;
    // Allows one leading sign. A lone sign, or empty text, gives 0.
    if (pos < work.size() && (work.at(pos) == u'+' || work.at(pos) == u'-'))
        ++pos;
    if (pos == work.size())
        return 0;
    for (qsizetype k = pos; k < work.size(); ++k) {
        if (work.at(k) < u'0' || work.at(k) > u'9')
            return 0;
    }
    bool ok = false;
    // The digit check above rejects anything toInt might accept loosely. `ok` still catches values
    // too large for an int, which give 0.
    const int value = work.toInt(&ok);
    return ok ? value : 0;
}

QString CerosIzquierda(qint64 number, int width)
{
    // rightJustified pads but never cuts, and truncate keeps the leftmost `width` characters. For
    // example, 42 with width 5 becomes "   42", then "00042". qMax stops a negative width from
    // reaching truncate.
    QString text = QString::number(number).rightJustified(width, u' ');
    text.truncate(qMax(width, 0));
    text.replace(u' ', u'0');
    return text;
}

QString Reemplazar(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    // Matches do not overlap and are found left to right from the end of the previous match. For
    // example, "aaa" with "aa" replaced by "b" gives "ba". An empty search returns the text
    // unchanged, because it would match at every position.
    for (qsizetype at = text.indexOf(search); at >= 0; at = text.indexOf(search, from)) {
        result += text.mid(from, at - from) + replacement;
        from = at + search.size();
    }
    return result + text.mid(from);
}

QString MayusculasAscii(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return result;
}
