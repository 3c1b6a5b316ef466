<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>LookAndFeelManager</name>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Problems with loading the settings.</source>
        <translation>Не удалось загрузить настройки.</translation>
    </message>
    <message>
        <source>Please reinstall the application.</source>
        <translation>Переустановите приложение.</translation>
    </message>
</context>
</TS>
