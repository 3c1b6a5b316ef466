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
<context>
    <name>MainFormClass</name>
    <message>
        <source>Add media</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Upscale</source>
        <translation>Улучшить</translation>
    </message>
    <message>
        <source>Convert checked item(s)</source>
        <translation>Конвертировать отмеченные файлы</translation>
    </message>
    <message>
        <source>CONVERT</source>
        <translation>КОНВЕРТИРОВАТЬ</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>СТОП</translation>
    </message>
    <message>
        <source>PAUSE</source>
        <translation>ПАУЗА</translation>
    </message>
    <message>
        <source>RESUME</source>
        <translation>ПРОДОЛЖИТЬ</translation>
    </message>
    <message>
        <source>Output format:</source>
        <translation>Формат:</translation>
    </message>
    <message>
        <source>Remaining time:</source>
        <translation>Осталось:</translation>
    </message>
    <message>
        <source>Join:</source>
        <translation>Объединить:</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>When complete</source>
        <translation>По завершении</translation>
    </message>
    <message>
        <source>When complete:</source>
        <translation>По завершении:</translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation>Ничего не делать</translation>
    </message>
    <message>
        <source>Hibernate</source>
        <translation>Гибернация</translation>
    </message>
    <message>
        <source>Shut down</source>
        <translation>Выключить компьютер</translation>
    </message>
    <message>
        <source>Help Topics</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>FAQ</source>
        <translation>Вопросы и ответы</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Связаться с поддержкой</translation>
    </message>
    <message>
        <source>Visit Homepage</source>
        <translation>Открыть сайт</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>%1 Social Networks</source>
        <translation>%1 в социальных сетях</translation>
    </message>
    <message>
        <source>Add Video</source>
        <translation>Добавить видео</translation>
    </message>
    <message>
        <source>Add Audio</source>
        <translation>Добавить аудио</translation>
    </message>
    <message>
        <source>Add Image</source>
        <translation>Добавить изображение</translation>
    </message>
    <message>
        <source>Add DVD</source>
        <translation>Добавить DVD</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>Add files from the library</source>
        <translation>Добавить файлы из библиотеки</translation>
    </message>
    <message>
        <source>Drag media files or folders here</source>
        <translation>Перетащите сюда файлы или папки</translation>
    </message>
    <message>
        <source>Save to...</source>
        <translation>Сохранить в...</translation>
    </message>
    <message>
        <source>Select path to save video, audio and image files.</source>
        <translation>Выберите папку для видео, аудио и изображений.</translation>
    </message>
</context>
<context>
    <name>Zelmar::MainForm</name>
    <message>
        <source>Show %1</source>
        <translation>Показать %1</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Open WatchFolder</source>
        <translation>Открыть папку наблюдения</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Watch Folder</source>
        <translation>Папка наблюдения</translation>
    </message>
    <message>
        <source>Total progress: %1%</source>
        <translation>Общий прогресс: %1%</translation>
    </message>
    <message>
        <source>Conversion complete</source>
        <translation>Конвертация завершена</translation>
    </message>
    <message>
        <source>Some files could not be converted</source>
        <translation>Некоторые файлы не удалось конвертировать</translation>
    </message>
    <message>
        <source>&lt;b&gt;Would you like to merge the added files?&lt;/b&gt;</source>
        <translation>&lt;b&gt;Объединить добавленные файлы?&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Background mode&lt;/b&gt;</source>
        <translation>&lt;b&gt;Фоновый режим&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Don't show lossless merge tooltip again</source>
        <translation>Больше не показывать подсказку об объединении</translation>
    </message>
    <message>
        <source>Don't show background mode tooltip again</source>
        <translation>Больше не показывать подсказку о фоновом режиме</translation>
    </message>
    <message>
        <source>Use the go to background feature to reduce the&lt;br&gt; consumption of your PC resources during conversion.</source>
        <translation>Перейдите в фоновый режим, чтобы конвертация&lt;br&gt; меньше нагружала компьютер.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>When complete</source>
        <translation>По завершении</translation>
    </message>
</context>
<context>
    <name>Zelmar::Mediator</name>
    <message>
        <source>Theme</source>
        <translation>Тема</translation>
    </message>
</context>
<context>
    <name>Zelmar::OnboardingTooltips</name>
    <message>
        <source>&lt;b&gt;Add files&lt;/b&gt;</source>
        <translation>&lt;b&gt;Добавьте файлы&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choose a format&lt;/b&gt;</source>
        <translation>&lt;b&gt;Выберите формат&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Convert&lt;/b&gt;</source>
        <translation>&lt;b&gt;Конвертируйте&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Drag video, audio or image files here,&lt;br&gt;or click to choose them.</source>
        <translation>Перетащите сюда видео, аудио или изображения&lt;br&gt;или нажмите, чтобы выбрать их.</translation>
    </message>
    <message>
        <source>Pick the format or the device&lt;br&gt;to convert the files to.</source>
        <translation>Выберите формат или устройство,&lt;br&gt;для которого конвертировать файлы.</translation>
    </message>
    <message>
        <source>Click Convert to start.&lt;br&gt;The files are saved to the folder beside the button.</source>
        <translation>Нажмите «Конвертировать».&lt;br&gt;Файлы сохраняются в папку рядом с кнопкой.</translation>
    </message>
</context>
</TS>
