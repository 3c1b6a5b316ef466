/*
 * Resolves a style sheet in a single pass from top to bottom. Process starts with a copy of the
 * variables set from outside, adds or replaces entries as definition lines come up, and sends the
 * other lines through Substitute. The definitions of one sheet live in a local map, so they do not
 * reach the next call.
 */
#include "ui/StyleSheetPrep/QssPreprocessor.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace Zelmar { namespace App {

namespace {

bool IsNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-');
}

// The longest run of name characters is taken as the name: with only @bg defined, "@bg-dark" is
// looked up as "bg-dark" and stays as written rather than becoming the value plus "-dark".
QString Substitute(const QString& text, const std::map<QString, QString>& variables)
{
    QString result;
    result.reserve(text.size());
    int position = 0;
    while (position < text.size()) {
        const QChar c = text.at(position);
        if (c != QLatin1Char('@')) {
            result += c;
            ++position;
            continue;
        }
        int end = position + 1;
        while (end < text.size() && IsNameCharacter(text.at(end))) {
            ++end;
        }
        const QString name = text.mid(position + 1, end - position - 1);
        const auto found = variables.find(name);
        // Values are put in as they are; they are not scanned for variables again.
        result += found != variables.end() ? found->second : text.mid(position, end - position);
        position = end;
    }
    return result;
}

} // namespace

void QssPreprocessor::SetVariable(const std::string& name, const std::string& value)
{
    m_variables[name] = value;
}

std::string QssPreprocessor::Process(const std::string& styleSheet) const
{
    // The whole line has to be the definition. The lazy value group leaves trailing blanks to the
    // pattern, so "  @pad : 4px ; " gives "pad" and "4px".
    static const QRegularExpression definition(QStringLiteral("^\\s*@([A-Za-z0-9_-]+)\\s*:\\s*(.*?)\\s*;\\s*$"));
    std::map<QString, QString> variables;
    for (const auto& variable : m_variables) {
        variables[QString::fromStdString(variable.first)] = QString::fromStdString(variable.second);
    }
    QStringList output;
    const QStringList lines = QString::fromStdString(styleSheet).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = definition.match(line);
        if (match.hasMatch()) {
            // The value is resolved now, not at its use: after "@a: 1;", "@b: @a;", "@a: 2;" the
            // variable @b still gives 1.
            variables[match.captured(1)] = Substitute(match.captured(2), variables);
            continue;
        }
        output << Substitute(line, variables);
    }
    return output.join(QLatin1Char('\n')).toStdString();
}

}} // namespace Zelmar::App
