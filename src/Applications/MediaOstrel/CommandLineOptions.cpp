/*
 * Parses the start-up arguments once in the constructor and keeps the parser, so the getters only
 * look up values already read. An absent option yields its empty default, which gives an empty
 * path and a false launch check.
 */
#include "CommandLineOptions.h"

#include <QCommandLineParser>

namespace Zelmar { namespace Ostrel {

namespace {
const QString StatisticDumpFileOption = QStringLiteral("statistic-dump-file");
const QString LaunchConfigurationOption = QStringLiteral("launch-configuration");
// Must stay lower case, because the launch check lowers the given text before comparing:
// "VideoUpscaling" matches too. It doubles as the option's value name.
const QString VideoUpscalingValue = QStringLiteral("videoupscaling");
} // namespace

CommandLineOptions::CommandLineOptions(const QStringList& arguments)
    : m_parser(std::make_unique<QCommandLineParser>())
{
    m_parser->addOption(QCommandLineOption(StatisticDumpFileOption, QStringLiteral("Save statistic dump file"),
        QStringLiteral("path"), QString()));
    m_parser->addOption(QCommandLineOption(LaunchConfigurationOption, QStringLiteral("Launch configuration option"),
        VideoUpscalingValue, QString()));
    // parse() only reports errors through its result, dropped here; process() would end the
    // program on an unknown option.
    m_parser->parse(arguments);
}

CommandLineOptions::~CommandLineOptions() = default;

ioPath CommandLineOptions::GetStatisticDumpFilePath() const
{
    return ToIoPath(m_parser->value(StatisticDumpFileOption));
}

bool CommandLineOptions::IsVideoUpscalingLaunch() const
{
    return m_parser->value(LaunchConfigurationOption).toLower() == VideoUpscalingValue;
}

ioPath CommandLineOptions::ToIoPath(const QString& text)
{
    return ioPath::FromUtf8(text.toUtf8().toStdString());
}

}} // namespace Zelmar::Ostrel
