<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AIUpscalingActionsPanel</name>
    <message>
        <source>Delete file</source>
        <translation>Удалить файл</translation>
    </message>
</context>
<context>
    <name>AIUpscalingDragAndDrop</name>
    <message>
        <source>Increase the resolution without loss of quality, due to AI</source>
        <translation>Повышение разрешения без потери качества с помощью ИИ</translation>
    </message>
    <message>
        <source>Drag one video/photo file here</source>
        <translation>Перетащите сюда один видеофайл или фото</translation>
    </message>
</context>
<context>
    <name>AIUpscalingEffectSettingsWindow</name>
    <message>
        <source>AI Upscaling</source>
        <translation>Улучшение с ИИ</translation>
    </message>
    <message>
        <source>Increase the resolution without loss of quality</source>
        <translation>Повышение разрешения без потери качества</translation>
    </message>
    <message>
        <source>2x</source>
        <translation>2x</translation>
    </message>
    <message>
        <source>4x</source>
        <translation>4x</translation>
    </message>
    <message>
        <source>8x</source>
        <translation>8x</translation>
    </message>
    <message>
        <source>The file resolution is higher than recommended. Processing will take longer</source>
        <translation>Разрешение файла выше рекомендуемого. Обработка займёт больше времени</translation>
    </message>
    <message>
        <source>Upscale</source>
        <translation>Улучшить</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Save to...</source>
        <translation>Сохранить в...</translation>
    </message>
    <message>
        <source>Select path to save video, audio and image files.</source>
        <translation>Выберите папку для сохранения видео, аудио и изображений.</translation>
    </message>
    <message>
        <source>Recommended resolution: lower than %1</source>
        <translation>Рекомендуемое разрешение: меньше %1</translation>
    </message>
</context>
<context>
    <name>AIUpscalingFrameViewer</name>
    <message>
        <source>Before:</source>
        <translation>До:</translation>
    </message>
    <message>
        <source>After:</source>
        <translation>После:</translation>
    </message>
</context>
<context>
    <name>AIUpscalingMessageManager</name>
    <message>
        <source>Could not open the file. The file may be damaged or encoded using an unsupported codec. &lt;br&gt;&lt;br&gt; Please see &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;our supported formats page&lt;/a&gt; to make sure that the video codec is supported and try again. &lt;br&gt;&lt;br&gt; If you continue to receive this error, please contact our &lt;a href=&quot;%3&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt;.</source>
        <translation>Не удалось открыть файл. Файл может быть повреждён или закодирован неподдерживаемым кодеком. &lt;br&gt;&lt;br&gt; Проверьте на &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;странице поддерживаемых форматов&lt;/a&gt;, что видеокодек поддерживается, и попробуйте снова. &lt;br&gt;&lt;br&gt; Если ошибка повторяется, обратитесь в нашу &lt;a href=&quot;%3&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Could not upscale this file. Please try again.</source>
        <translation>Не удалось улучшить этот файл. Попробуйте снова.</translation>
    </message>
    <message>
        <source>Output size is very big for preview or upscaling.</source>
        <translation>Выходной размер слишком велик для предпросмотра или улучшения.</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>Ожидание...</translation>
    </message>
    <message>
        <source>This file has no video to upscale. Audio cannot be upscaled: please choose a video or a picture.</source>
        <translation>В этом файле нет видео для улучшения. Звук улучшить нельзя: выберите видео или изображение.</translation>
    </message>
</context>
<context>
    <name>AIUpscalingProgressWindow</name>
    <message>
        <source>calculating...</source>
        <translation>вычисляется...</translation>
    </message>
    <message>
        <source>Remaining time:</source>
        <translation>Осталось:</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>AIUpscalingUtils</name>
    <message>
        <source>All Media Files (*.mp4;*.avi;*.mp3;...)</source>
        <translation>Все медиафайлы (*.mp4;*.avi;*.mp3;...)</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
</context>
<context>
    <name>AIUpscalingWindow</name>
    <message>
        <source>AI Upscaling</source>
        <translation>Улучшение с ИИ</translation>
    </message>
</context>
<context>
    <name>AccountPanel</name>
    <message>
        <source>Signed in as %1</source>
        <translation>Вы вошли как %1</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>You are not signed in.</source>
        <translation>Вы не вошли в учётную запись.</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Your session has ended. Sign in again.</source>
        <translation>Сеанс завершён. Войдите снова.</translation>
    </message>
    <message>
        <source>It seems you&apos;re offline. Check your Internet connection and try again.</source>
        <translation>Похоже, нет подключения к сети. Проверьте подключение к Интернету и повторите попытку.</translation>
    </message>
    <message>
        <source>Could not sign in. Please try again later.</source>
        <translation>Не удалось войти. Повторите попытку позже.</translation>
    </message>
    <message>
        <source>Signing in is not configured: no address is set for the account service.</source>
        <translation>Вход не настроен: адрес службы учётных записей не задан.</translation>
    </message>
    <message>
        <source>The address set for the account service is not an https address, so it is not used.</source>
        <translation>Адрес службы учётных записей не является адресом https, поэтому он не используется.</translation>
    </message>
    <message>
        <source>Signing in was declined.</source>
        <translation>Во входе отказано.</translation>
    </message>
    <message>
        <source>The sign-in code has expired. Sign in again.</source>
        <translation>Срок действия кода входа истёк. Войдите снова.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Учётная запись</translation>
    </message>
    <message>
        <source>Signing in...</source>
        <translation>Выполняется вход...</translation>
    </message>
    <message>
        <source>Enter the code %1 on the sign-in page that opened in your browser.</source>
        <translation>Введите код %1 на странице входа, открывшейся в браузере.</translation>
    </message>
    <message>
        <source>Confirm the code %1 to sign in.</source>
        <translation>Подтвердите код %1, чтобы войти.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Open the Page Again</source>
        <translation>Открыть страницу снова</translation>
    </message>
</context>
<context>
    <name>AdjustAudioSettingsWidget</name>
    <message>
        <source>Adjust audio</source>
        <translation>Настройка звука</translation>
    </message>
    <message>
        <source>Make the output file louder or normalize its volume. </source>
        <translation>Сделайте итоговый файл громче или выровняйте его громкость. </translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Normalize volume</source>
        <translation>Нормализовать громкость</translation>
    </message>
    <message>
        <source>Normalizing evens out the file&apos;s volume, getting rid of volume peaks and lows.</source>
        <translation>Нормализация выравнивает громкость файла, убирая её пики и провалы.</translation>
    </message>
    <message>
        <source>Looks like the file is too quiet.  Normalize the audio for better performance on small speakers and mobile devices.</source>
        <translation>Похоже, файл звучит слишком тихо.  Нормализуйте звук, чтобы его было лучше слышно на небольших динамиках и мобильных устройствах.</translation>
    </message>
    <message>
        <source>Remove noise</source>
        <translation>Убрать шум</translation>
    </message>
    <message>
        <source>Noise level</source>
        <translation>Уровень шума</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
</context>
<context>
    <name>AdjustVideoSettingsWidget</name>
    <message>
        <source>Adjust video</source>
        <translation>Настройка видео</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Оттенок</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Auto Contrast</source>
        <translation>Автоконтраст</translation>
    </message>
    <message>
        <source>Auto White Balance</source>
        <translation>Автобаланс белого</translation>
    </message>
    <message>
        <source>Magic Enhance</source>
        <translation>Волшебное улучшение</translation>
    </message>
    <message>
        <source>Automatically enhance the brightness, contrast, and saturation.</source>
        <translation>Автоматически улучшает яркость, контраст и насыщенность.</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Noise reduction can help remove grain defects from videos and photos shot in low light. Set a higher Noise level value to remove more noise until you&apos;re happy with the result.</source>
        <translation>Шумоподавление помогает убрать зернистость видео и фото, снятых при слабом освещении. Увеличивайте значение «Шум», чтобы убрать больше шума, пока результат вас не устроит.</translation>
    </message>
    <message>
        <source>Noise</source>
        <translation>Шум</translation>
    </message>
</context>
<context>
    <name>ApplyEffectsDialog</name>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>You have unsaved effect changes. Do you want to apply them to the file?</source>
        <translation>Есть несохранённые изменения эффектов. Применить их к файлу?</translation>
    </message>
    <message>
        <source>Remember my choice and don&apos;t ask again.</source>
        <translation>Запомнить мой выбор и больше не спрашивать.</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Don&apos;t Apply</source>
        <translation>Не применять</translation>
    </message>
</context>
<context>
    <name>AudioQualityEditor</name>
    <message>
        <source>&lt;b&gt;VBR (variable bitrate)&lt;/b&gt; can make files 2-3 times smaller with the same quality, but can&apos;t predict the exact file size&lt;br&gt;&lt;b&gt;CBR (constant bitrate)&lt;/b&gt; allows to create files with fixed size (recommended for DVD recording, streaming)</source>
        <translation>&lt;b&gt;VBR (переменный битрейт)&lt;/b&gt; делает файлы в 2–3 раза меньше при том же качестве, но не позволяет точно предсказать размер файла&lt;br&gt;&lt;b&gt;CBR (постоянный битрейт)&lt;/b&gt; позволяет создавать файлы заданного размера (рекомендуется для записи DVD и трансляций)</translation>
    </message>
</context>
<context>
    <name>CloseConformationDialog</name>
    <message>
        <source>Minimize to Watch Folder mode</source>
        <translation>Свернуть в режим отслеживания папки</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Remember my choice</source>
        <translation>Запомнить мой выбор</translation>
    </message>
    <message>
        <source>Keep converting the files that arrive in the watch folder, or exit?</source>
        <translation>Продолжать конвертировать файлы, которые появляются в отслеживаемой папке, или выйти?</translation>
    </message>
</context>
<context>
    <name>CropSettingsPanel</name>
    <message>
        <source>Free</source>
        <translation>Произвольно</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Как в оригинале</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Crop frame orientation:</source>
        <translation>Ориентация рамки:</translation>
    </message>
    <message>
        <source>Maintain aspect ratio</source>
        <translation>Сохранять соотношение сторон</translation>
    </message>
    <message>
        <source>Output resolution: </source>
        <translation>Разрешение на выходе: </translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 x %2</translation>
    </message>
    <message>
        <source>Original (%1:%2)</source>
        <translation>Как в оригинале (%1:%2)</translation>
    </message>
    <message>
        <source>YouTube</source>
        <translation>YouTube</translation>
    </message>
    <message>
        <source>VK</source>
        <translation>ВКонтакте</translation>
    </message>
    <message>
        <source>Instagram</source>
        <translation>Instagram</translation>
    </message>
    <message>
        <source>Instagram stories and IGTV</source>
        <translation>Истории и видео Instagram</translation>
    </message>
    <message>
        <source>Facebook</source>
        <translation>Facebook</translation>
    </message>
    <message>
        <source>16:9</source>
        <translation>16:9</translation>
    </message>
    <message>
        <source>4:3</source>
        <translation>4:3</translation>
    </message>
    <message>
        <source>3:2</source>
        <translation>3:2</translation>
    </message>
    <message>
        <source>1:1</source>
        <translation>1:1</translation>
    </message>
    <message>
        <source>9:16</source>
        <translation>9:16</translation>
    </message>
    <message>
        <source>3:4</source>
        <translation>3:4</translation>
    </message>
    <message>
        <source>2:3</source>
        <translation>2:3</translation>
    </message>
</context>
<context>
    <name>DataItemWidget</name>
    <message>
        <source>Analyzing...</source>
        <translation>Анализ...</translation>
    </message>
    <message>
        <source>Converting...</source>
        <translation>Конвертация...</translation>
    </message>
    <message>
        <source>Not enough disk space</source>
        <translation>Недостаточно места на диске</translation>
    </message>
    <message>
        <source>Transcoding error</source>
        <translation>Ошибка конвертации</translation>
    </message>
    <message>
        <source>Cannot Open</source>
        <translation>Не удаётся открыть</translation>
    </message>
    <message>
        <source>Protected</source>
        <translation>Защищён</translation>
    </message>
    <message>
        <source>Exporting...</source>
        <translation>Экспорт...</translation>
    </message>
    <message>
        <source>Failed to export</source>
        <translation>Не удалось экспортировать</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Low Volume</source>
        <translation>Тихий звук</translation>
    </message>
    <message>
        <source>Looks like this file&apos;s audio is too quiet. Would you like to adjust the volume?</source>
        <translation>Похоже, звук в этом файле слишком тихий. Настроить громкость?</translation>
    </message>
    <message>
        <source>Boost Volume</source>
        <translation>Усилить громкость</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Applied edits</source>
        <translation>Применённые правки</translation>
    </message>
    <message>
        <source>Rename output file</source>
        <translation>Переименовать выходной файл</translation>
    </message>
    <message>
        <source>Remove file</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Convert this file</source>
        <translation>Конвертировать этот файл</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Файл не найден</translation>
    </message>
    <message>
        <source>Loading file:</source>
        <translation>Загрузка файла:</translation>
    </message>
    <message>
        <source>no video</source>
        <translation>нет видео</translation>
    </message>
    <message>
        <source>no audio</source>
        <translation>нет звука</translation>
    </message>
    <message>
        <source>Compress file</source>
        <translation>Сжать файл</translation>
    </message>
    <message>
        <source>Quality: %1</source>
        <translation>Качество: %1</translation>
    </message>
    <message>
        <source>Low volume</source>
        <translation>Тихий звук</translation>
    </message>
    <message>
        <source>Joined file %1</source>
        <translation>Объединённый файл %1</translation>
    </message>
    <message>
        <source>duration %1</source>
        <translation>длительность %1</translation>
    </message>
    <message>
        <source>size %1</source>
        <translation>размер %1</translation>
    </message>
    <message>
        <source>output: %1</source>
        <translation>результат: %1</translation>
    </message>
    <message>
        <source>Damaged</source>
        <translation>Повреждён</translation>
    </message>
</context>
<context>
    <name>DeviceDetectionDialog</name>
    <message>
        <source>Device Detection</source>
        <translation>Определение устройства</translation>
    </message>
    <message>
        <source>It looks like you&apos;ve connected a device. Do you want to use the recommended settings to convert for this device?</source>
        <translation>Похоже, вы подключили устройство. Использовать рекомендуемые настройки конвертации для этого устройства?</translation>
    </message>
    <message>
        <source>Choose your device</source>
        <translation>Выберите устройство</translation>
    </message>
    <message>
        <source>Recommended output format</source>
        <translation>Рекомендуемый формат</translation>
    </message>
    <message>
        <source>Don’t show when I connect this device</source>
        <translation>Не показывать при подключении этого устройства</translation>
    </message>
    <message>
        <source>Use these settings</source>
        <translation>Использовать эти настройки</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Device: %1</source>
        <translation>Устройство: %1</translation>
    </message>
</context>
<context>
    <name>DirectoryMediator</name>
    <message>
        <source>Cannot open folder</source>
        <translation>Не удаётся открыть папку</translation>
    </message>
    <message>
        <source>Invalid destination path. The path can&apos;t be empty</source>
        <translation>Неверная папка назначения. Путь не может быть пустым</translation>
    </message>
    <message>
        <source>Invalid destination path. Can&apos;t access the specified output folder</source>
        <translation>Неверная папка назначения. Нет доступа к указанной папке</translation>
    </message>
    <message>
        <source>Invalid destination path. The path can&apos;t contain the following characters: *?&quot;&lt;&gt;|</source>
        <translation>Неверная папка назначения. Путь не может содержать символы: *?&quot;&lt;&gt;|</translation>
    </message>
    <message>
        <source>The output folder is the same as input</source>
        <translation>Папка назначения совпадает с исходной</translation>
    </message>
    <message>
        <source>Choose Directory</source>
        <translation>Выберите папку</translation>
    </message>
</context>
<context>
    <name>EffectName</name>
    <message>
        <source>Stabilize video</source>
        <translation>Стабилизация видео</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Adjust video</source>
        <translation>Коррекция видео</translation>
    </message>
    <message>
        <source>Adjust audio</source>
        <translation>Коррекция звука</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Субтитры</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Обрезка</translation>
    </message>
</context>
<context>
    <name>EffectsSettingsWidget</name>
    <message>
        <source>More effects?&lt;br&gt;Get %1</source>
        <translation>Больше эффектов?&lt;br&gt;Скачайте %1</translation>
    </message>
</context>
<context>
    <name>EffectsWidget</name>
    <message>
        <source>Changes applied successfully</source>
        <translation>Изменения применены</translation>
    </message>
    <message>
        <source>Apply to all files</source>
        <translation>Применить ко всем файлам</translation>
    </message>
    <message>
        <source>Reset all changes for this tool.</source>
        <translation>Сбросить все изменения этого инструмента.</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>rejectButton</source>
        <translation>rejectButton</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Close the editing window.</source>
        <translation>Закрыть окно редактирования.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>activeButton</source>
        <translation>activeButton</translation>
    </message>
</context>
<context>
    <name>ItemListHeader</name>
    <message>
        <source>Selected Files:</source>
        <translation>Выбрано файлов:</translation>
    </message>
    <message>
        <source>Output size:</source>
        <translation>Выходной размер:</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Длительность:</translation>
    </message>
    <message>
        <source>Remove selected files</source>
        <translation>Удалить выбранные файлы</translation>
    </message>
    <message>
        <source>Select all files</source>
        <translation>Выбрать все файлы</translation>
    </message>
    <message>
        <source>Edit output file name</source>
        <translation>Изменить имя выходного файла</translation>
    </message>
</context>
<context>
    <name>ItemQualityEditor</name>
    <message>
        <source>Original</source>
        <translation>Исходный</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Гц</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Моно</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Стерео</translation>
    </message>
    <message>
        <source>Set the preferred output quality</source>
        <translation>Задайте желаемое качество</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Размер:</translation>
    </message>
    <message>
        <source>Bitrate type:</source>
        <translation>Тип битрейта:</translation>
    </message>
    <message>
        <source>Quality:</source>
        <translation>Качество:</translation>
    </message>
    <message>
        <source>Sample rate:</source>
        <translation>Частота дискретизации:</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Каналы:</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>Kb/s</source>
        <translation>Кбит/с</translation>
    </message>
    <message>
        <source>min.</source>
        <translation>мин.</translation>
    </message>
    <message>
        <source>CBR</source>
        <translation>CBR</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>Convert the selected period &lt;br&gt; edit the video and assess whether you are satisfied with the quality before converting the whole file to the whole</source>
        <translation>Конвертируйте выбранный отрезок, &lt;br&gt; чтобы оценить качество, прежде чем конвертировать весь файл</translation>
    </message>
    <message>
        <source>About the preview</source>
        <translation>О предпросмотре</translation>
    </message>
    <message>
        <source>About the bitrate types</source>
        <translation>О типах битрейта</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Apply bitrate to all files</source>
        <translation>Применить битрейт ко всем файлам</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Preview length</source>
        <translation>Длина предпросмотра</translation>
    </message>
    <message>
        <source>VBR</source>
        <translation>VBR</translation>
    </message>
    <message>
        <source>&lt;b&gt;Sorry, You can not change output size for &lt;br&gt;such format&lt;/b&gt;</source>
        <translation>&lt;b&gt;Для этого формата &lt;br&gt;размер изменить нельзя&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;The are no media streams in &lt;br&gt;output file&lt;/b&gt;</source>
        <translation>&lt;b&gt;В выходном файле &lt;br&gt;нет медиапотоков&lt;/b&gt;</translation>
    </message>
    <message>
        <source>This format has no bitrate to choose</source>
        <translation>У этого формата нет выбора битрейта</translation>
    </message>
    <message>
        <source>Undefined</source>
        <translation>Не определено</translation>
    </message>
    <message>
        <source>Set the preferred output quality:</source>
        <translation>Задайте желаемое качество:</translation>
    </message>
    <message>
        <source>Apply quality to all files</source>
        <translation>Применить качество ко всем файлам</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычное</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Хорошее</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокое</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Наилучшее</translation>
    </message>
    <message>
        <source>Set the preferred output size</source>
        <translation>Задайте желаемый размер</translation>
    </message>
    <message>
        <source>Smaller size</source>
        <translation>Меньше размер</translation>
    </message>
    <message>
        <source>Better quality</source>
        <translation>Лучше качество</translation>
    </message>
    <message>
        <source>&lt;b&gt;VBR (variable bitrate)&lt;/b&gt; can make files 2-3 times smaller with the same quality, but can&apos;t predict the exact file size&lt;br&gt;&lt;b&gt;CBR (constant bitrate)&lt;/b&gt; allows to create files with fixed size (recommended for DVD recording, streaming)</source>
        <translation>&lt;b&gt;VBR (переменный битрейт)&lt;/b&gt; делает файлы в 2–3 раза меньше при том же качестве, но не позволяет точно предсказать размер файла&lt;br&gt;&lt;b&gt;CBR (постоянный битрейт)&lt;/b&gt; позволяет создавать файлы заданного размера (рекомендуется для записи DVD и трансляций)</translation>
    </message>
    <message>
        <source>b/s</source>
        <translation>бит/с</translation>
    </message>
    <message>
        <source>Mb/s</source>
        <translation>Мбит/с</translation>
    </message>
    <message>
        <source>Gb/s</source>
        <translation>Гбит/с</translation>
    </message>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
    <message>
        <source>Predicting the size</source>
        <translation>Оценка размера</translation>
    </message>
</context>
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
    <name>MainFormClass</name>
    <message>
        <source>The web uploading options will be disabled, as your computer is scheduled to shut down or hibernate after conversion. You can cancel scheduling in the Convert menu.</source>
        <translation>Параметры загрузки в Интернет будут отключены, так как после конвертации компьютер будет выключен или переведён в спящий режим. Отменить это можно в меню «Конвертировать».</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Больше не показывать</translation>
    </message>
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
    <message>
        <source>Main Form</source>
        <translation>Главное окно</translation>
    </message>
    <message>
        <source>Show Help</source>
        <translation>Показать справку</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>Настроить</translation>
    </message>
    <message>
        <source>Join converted files</source>
        <translation>Объединить конвертированные файлы</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Конвертировать</translation>
    </message>
    <message>
        <source>Minimize to system tray</source>
        <translation>Свернуть в системный лоток</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Воспроизведение</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Окно</translation>
    </message>
    <message>
        <source>Show help</source>
        <translation>Показать справку</translation>
    </message>
    <message>
        <source>Help Topics...</source>
        <translation>Разделы справки...</translation>
    </message>
    <message>
        <source>Show FAQ</source>
        <translation>Показать вопросы и ответы</translation>
    </message>
    <message>
        <source>Show about</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Add Video...</source>
        <translation>Добавить видео...</translation>
    </message>
    <message>
        <source>Add Audio...</source>
        <translation>Добавить аудио...</translation>
    </message>
    <message>
        <source>File Information</source>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Параметры...</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Добавить папку...</translation>
    </message>
    <message>
        <source>Add DVD...</source>
        <translation>Добавить DVD...</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Add Image...</source>
        <translation>Добавить изображение...</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Обрезка</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Stabilization</source>
        <translation>Стабилизация</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Adjustments</source>
        <translation>Коррекция</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Субтитры</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>About product</source>
        <translation>О продукте</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Hide Others</source>
        <translation>Скрыть остальные</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Caption effect</source>
        <translation>Эффект титров</translation>
    </message>
    <message>
        <source>Check All</source>
        <translation>Отметить все</translation>
    </message>
    <message>
        <source>Uncheck All</source>
        <translation>Снять все отметки</translation>
    </message>
    <message>
        <source>Show Player</source>
        <translation>Показать плеер</translation>
    </message>
    <message>
        <source>Leave Feedback</source>
        <translation>Оставить отзыв</translation>
    </message>
    <message>
        <source>%1 Forum</source>
        <translation>Форум %1</translation>
    </message>
    <message>
        <source>Hybernate</source>
        <translation>Гибернация</translation>
    </message>
    <message>
        <source>%1 on Vkontakte</source>
        <translation>%1 во ВКонтакте</translation>
    </message>
    <message>
        <source>%1 on Odnoklassniki</source>
        <translation>%1 в Одноклассниках</translation>
    </message>
    <message>
        <source>%1 on Facebook</source>
        <translation>%1 в Facebook</translation>
    </message>
    <message>
        <source>%1 on Instagram</source>
        <translation>%1 в Instagram</translation>
    </message>
    <message>
        <source>Video tutorials on YouTube</source>
        <translation>Видеоуроки на YouTube</translation>
    </message>
    <message>
        <source>Ctrl+,</source>
        <translation>Ctrl+,</translation>
    </message>
</context>
<context>
    <name>MediaFileListItem</name>
    <message>
        <source>mono</source>
        <translation>моно</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>стерео</translation>
    </message>
    <message>
        <source>quad</source>
        <translation>квадро</translation>
    </message>
</context>
<context>
    <name>NPS+Feedback</name>
    <message>
        <source>Feedback</source>
        <translation>Отзыв</translation>
    </message>
    <message>
        <source>It seems you&apos;re offline.</source>
        <translation>Похоже, вы не подключены к Интернету.</translation>
    </message>
    <message>
        <source>Check your Internet connection and try again.</source>
        <translation>Проверьте подключение к Интернету и попробуйте ещё раз.</translation>
    </message>
    <message>
        <source>Sending feedback is not configured: no address is set for the feedback service.</source>
        <translation>Отправка отзывов не настроена: адрес службы отзывов не задан.</translation>
    </message>
    <message>
        <source>The address set for the feedback service is not an https address, so it is not used.</source>
        <translation>Адрес, заданный для службы отзывов, не является адресом https, поэтому он не используется.</translation>
    </message>
</context>
<context>
    <name>PlayerControlPanel</name>
    <message>
        <source>Play/Pause</source>
        <translation>Воспроизведение/пауза</translation>
    </message>
    <message>
        <source>Previous frame</source>
        <translation>Предыдущий кадр</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>Следующий кадр</translation>
    </message>
    <message>
        <source>Jump to beginning</source>
        <translation>В начало</translation>
    </message>
    <message>
        <source>Jump to end</source>
        <translation>В конец</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Take a Snapshot</source>
        <translation>Сделать снимок</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>Во весь экран</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Громкость</translation>
    </message>
</context>
<context>
    <name>PresetItemCreator</name>
    <message>
        <source>fit to</source>
        <translation>вписать в</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>No video</source>
        <translation>Нет видео</translation>
    </message>
</context>
<context>
    <name>PresetStorage</name>
    <message>
        <source>My presets</source>
        <translation>Мои пресеты</translation>
    </message>
    <message>
        <source>Apple</source>
        <translation>Apple</translation>
    </message>
    <message>
        <source>Samsung</source>
        <translation>Samsung</translation>
    </message>
    <message>
        <source>Google</source>
        <translation>Google</translation>
    </message>
    <message>
        <source>Android phones and tablets</source>
        <translation>Телефоны и планшеты Android</translation>
    </message>
    <message>
        <source>TVs</source>
        <translation>Телевизоры</translation>
    </message>
    <message>
        <source>PlayStation</source>
        <translation>PlayStation</translation>
    </message>
    <message>
        <source>Xbox</source>
        <translation>Xbox</translation>
    </message>
    <message>
        <source>Nintendo</source>
        <translation>Nintendo</translation>
    </message>
    <message>
        <source>HD video</source>
        <translation>HD-видео</translation>
    </message>
    <message>
        <source>4K video</source>
        <translation>4K-видео</translation>
    </message>
    <message>
        <source>Video sites</source>
        <translation>Видеосайты</translation>
    </message>
    <message>
        <source>MP4</source>
        <translation>MP4</translation>
    </message>
    <message>
        <source>HEVC (H.265)</source>
        <translation>HEVC (H.265)</translation>
    </message>
    <message>
        <source>MKV</source>
        <translation>MKV</translation>
    </message>
    <message>
        <source>AVI</source>
        <translation>AVI</translation>
    </message>
    <message>
        <source>MOV (QuickTime)</source>
        <translation>MOV (QuickTime)</translation>
    </message>
    <message>
        <source>WebM</source>
        <translation>WebM</translation>
    </message>
    <message>
        <source>MPEG-1 and MPEG-2</source>
        <translation>MPEG-1 и MPEG-2</translation>
    </message>
    <message>
        <source>DVD video</source>
        <translation>DVD-видео</translation>
    </message>
    <message>
        <source>MPEG-TS and M2TS</source>
        <translation>MPEG-TS и M2TS</translation>
    </message>
    <message>
        <source>FLV</source>
        <translation>FLV</translation>
    </message>
    <message>
        <source>3GP</source>
        <translation>3GP</translation>
    </message>
    <message>
        <source>OGV</source>
        <translation>OGV</translation>
    </message>
    <message>
        <source>WMV</source>
        <translation>WMV</translation>
    </message>
    <message>
        <source>Animated GIF</source>
        <translation>Анимированный GIF</translation>
    </message>
    <message>
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message>
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message>
        <source>M4A and Apple Lossless</source>
        <translation>M4A и Apple Lossless</translation>
    </message>
    <message>
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message>
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message>
        <source>OGG Vorbis</source>
        <translation>OGG Vorbis</translation>
    </message>
    <message>
        <source>Opus</source>
        <translation>Opus</translation>
    </message>
    <message>
        <source>AC3</source>
        <translation>AC3</translation>
    </message>
    <message>
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message>
        <source>WMA</source>
        <translation>WMA</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>BMP</source>
        <translation>BMP</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>GIF</source>
        <translation>GIF</translation>
    </message>
    <message>
        <source>MP4 H.264 - Same as source</source>
        <translation>MP4 H.264 - как у исходного</translation>
    </message>
    <message>
        <source>MP4 H.264 - 4K 2160p</source>
        <translation>MP4 H.264 - 4K 2160p</translation>
    </message>
    <message>
        <source>MP4 H.264 - Full HD 1080p</source>
        <translation>MP4 H.264 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MP4 H.264 - HD 720p</source>
        <translation>MP4 H.264 - HD 720p</translation>
    </message>
    <message>
        <source>MP4 H.264 - SD 480p</source>
        <translation>MP4 H.264 - SD 480p</translation>
    </message>
    <message>
        <source>MP4 H.264 - 360p</source>
        <translation>MP4 H.264 - 360p</translation>
    </message>
    <message>
        <source>MP4 H.265 - Same as source</source>
        <translation>MP4 H.265 - как у исходного</translation>
    </message>
    <message>
        <source>MP4 H.265 - 4K 2160p</source>
        <translation>MP4 H.265 - 4K 2160p</translation>
    </message>
    <message>
        <source>MP4 H.265 - Full HD 1080p</source>
        <translation>MP4 H.265 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MP4 H.265 - HD 720p</source>
        <translation>MP4 H.265 - HD 720p</translation>
    </message>
    <message>
        <source>MKV H.264 - Same as source</source>
        <translation>MKV H.264 - как у исходного</translation>
    </message>
    <message>
        <source>MKV H.264 - Full HD 1080p</source>
        <translation>MKV H.264 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MKV H.264 - HD 720p</source>
        <translation>MKV H.264 - HD 720p</translation>
    </message>
    <message>
        <source>MKV H.264 - SD 480p</source>
        <translation>MKV H.264 - SD 480p</translation>
    </message>
    <message>
        <source>MKV H.265 - 4K 2160p</source>
        <translation>MKV H.265 - 4K 2160p</translation>
    </message>
    <message>
        <source>MKV H.265 - Full HD 1080p</source>
        <translation>MKV H.265 - Full HD 1080p</translation>
    </message>
    <message>
        <source>AVI Xvid - Same as source</source>
        <translation>AVI Xvid - как у исходного</translation>
    </message>
    <message>
        <source>AVI Xvid - HD 720p</source>
        <translation>AVI Xvid - HD 720p</translation>
    </message>
    <message>
        <source>AVI Xvid - SD 480p</source>
        <translation>AVI Xvid - SD 480p</translation>
    </message>
    <message>
        <source>AVI H.264 - Full HD 1080p</source>
        <translation>AVI H.264 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MOV H.264 - Same as source</source>
        <translation>MOV H.264 - как у исходного</translation>
    </message>
    <message>
        <source>MOV H.264 - 4K 2160p</source>
        <translation>MOV H.264 - 4K 2160p</translation>
    </message>
    <message>
        <source>MOV H.264 - Full HD 1080p</source>
        <translation>MOV H.264 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MOV H.264 - HD 720p</source>
        <translation>MOV H.264 - HD 720p</translation>
    </message>
    <message>
        <source>WebM VP8 - HD 720p</source>
        <translation>WebM VP8 - HD 720p</translation>
    </message>
    <message>
        <source>WebM VP8 - SD 480p</source>
        <translation>WebM VP8 - SD 480p</translation>
    </message>
    <message>
        <source>WebM VP8 - 360p</source>
        <translation>WebM VP8 - 360p</translation>
    </message>
    <message>
        <source>WebM VP9 - Same as source</source>
        <translation>WebM VP9 - как у исходного</translation>
    </message>
    <message>
        <source>WebM VP9 - 4K 2160p</source>
        <translation>WebM VP9 - 4K 2160p</translation>
    </message>
    <message>
        <source>WebM VP9 - Full HD 1080p</source>
        <translation>WebM VP9 - Full HD 1080p</translation>
    </message>
    <message>
        <source>WebM VP9 - HD 720p</source>
        <translation>WebM VP9 - HD 720p</translation>
    </message>
    <message>
        <source>WebM VP9 - SD 480p</source>
        <translation>WebM VP9 - SD 480p</translation>
    </message>
    <message>
        <source>WebM AV1 - Full HD 1080p</source>
        <translation>WebM AV1 - Full HD 1080p</translation>
    </message>
    <message>
        <source>WebM AV1 - HD 720p</source>
        <translation>WebM AV1 - HD 720p</translation>
    </message>
    <message>
        <source>MPEG-1 - VCD 352x288</source>
        <translation>MPEG-1 - VCD 352x288</translation>
    </message>
    <message>
        <source>MPEG-1 - Same as source</source>
        <translation>MPEG-1 - как у исходного</translation>
    </message>
    <message>
        <source>MPEG-2 - Same as source</source>
        <translation>MPEG-2 - как у исходного</translation>
    </message>
    <message>
        <source>MPEG-2 - Full HD 1080p</source>
        <translation>MPEG-2 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MPEG-2 - HD 720p</source>
        <translation>MPEG-2 - HD 720p</translation>
    </message>
    <message>
        <source>DVD PAL 720x576</source>
        <translation>DVD PAL 720x576</translation>
    </message>
    <message>
        <source>DVD NTSC 720x480</source>
        <translation>DVD NTSC 720x480</translation>
    </message>
    <message>
        <source>MPEG-TS H.264 - Full HD 1080p</source>
        <translation>MPEG-TS H.264 - Full HD 1080p</translation>
    </message>
    <message>
        <source>MPEG-TS H.264 - HD 720p</source>
        <translation>MPEG-TS H.264 - HD 720p</translation>
    </message>
    <message>
        <source>MPEG-TS MPEG-2 - Same as source</source>
        <translation>MPEG-TS MPEG-2 - как у исходного</translation>
    </message>
    <message>
        <source>M2TS H.264 - 4K 2160p</source>
        <translation>M2TS H.264 - 4K 2160p</translation>
    </message>
    <message>
        <source>M2TS H.264 - Full HD 1080p</source>
        <translation>M2TS H.264 - Full HD 1080p</translation>
    </message>
    <message>
        <source>FLV H.264 - HD 720p</source>
        <translation>FLV H.264 - HD 720p</translation>
    </message>
    <message>
        <source>FLV H.264 - SD 480p</source>
        <translation>FLV H.264 - SD 480p</translation>
    </message>
    <message>
        <source>FLV Sorenson - 360p</source>
        <translation>FLV Sorenson - 360p</translation>
    </message>
    <message>
        <source>3GP H.263 - 176x144</source>
        <translation>3GP H.263 - 176x144</translation>
    </message>
    <message>
        <source>3GP H.264 - 320x240</source>
        <translation>3GP H.264 - 320x240</translation>
    </message>
    <message>
        <source>OGV Theora - Same as source</source>
        <translation>OGV Theora - как у исходного</translation>
    </message>
    <message>
        <source>OGV Theora - HD 720p</source>
        <translation>OGV Theora - HD 720p</translation>
    </message>
    <message>
        <source>OGV Theora - SD 480p</source>
        <translation>OGV Theora - SD 480p</translation>
    </message>
    <message>
        <source>WMV - Same as source</source>
        <translation>WMV - как у исходного</translation>
    </message>
    <message>
        <source>WMV - HD 720p</source>
        <translation>WMV - HD 720p</translation>
    </message>
    <message>
        <source>WMV - SD 480p</source>
        <translation>WMV - SD 480p</translation>
    </message>
    <message>
        <source>YouTube 4K</source>
        <translation>YouTube 4K</translation>
    </message>
    <message>
        <source>YouTube 1080p</source>
        <translation>YouTube 1080p</translation>
    </message>
    <message>
        <source>Vimeo 1080p</source>
        <translation>Vimeo 1080p</translation>
    </message>
    <message>
        <source>Facebook 720p</source>
        <translation>Facebook 720p</translation>
    </message>
    <message>
        <source>Instagram square 1080x1080</source>
        <translation>Instagram квадрат 1080x1080</translation>
    </message>
    <message>
        <source>TikTok vertical 1080x1920</source>
        <translation>TikTok вертикальное 1080x1920</translation>
    </message>
    <message>
        <source>X (Twitter) 720p</source>
        <translation>X (Twitter) 720p</translation>
    </message>
    <message>
        <source>Animated GIF - Same as source</source>
        <translation>Анимированный GIF - как у исходного</translation>
    </message>
    <message>
        <source>Animated GIF - 640x480</source>
        <translation>Анимированный GIF - 640x480</translation>
    </message>
    <message>
        <source>Animated GIF - 320x240</source>
        <translation>Анимированный GIF - 320x240</translation>
    </message>
    <message>
        <source>MP3 - 320 kbps</source>
        <translation>MP3 - 320 кбит/с</translation>
    </message>
    <message>
        <source>MP3 - 256 kbps</source>
        <translation>MP3 - 256 кбит/с</translation>
    </message>
    <message>
        <source>MP3 - 192 kbps</source>
        <translation>MP3 - 192 кбит/с</translation>
    </message>
    <message>
        <source>MP3 - 128 kbps</source>
        <translation>MP3 - 128 кбит/с</translation>
    </message>
    <message>
        <source>MP3 - 96 kbps</source>
        <translation>MP3 - 96 кбит/с</translation>
    </message>
    <message>
        <source>AAC - 256 kbps</source>
        <translation>AAC - 256 кбит/с</translation>
    </message>
    <message>
        <source>AAC - 192 kbps</source>
        <translation>AAC - 192 кбит/с</translation>
    </message>
    <message>
        <source>AAC - 128 kbps</source>
        <translation>AAC - 128 кбит/с</translation>
    </message>
    <message>
        <source>M4A AAC - 256 kbps</source>
        <translation>M4A AAC - 256 кбит/с</translation>
    </message>
    <message>
        <source>M4A AAC - 128 kbps</source>
        <translation>M4A AAC - 128 кбит/с</translation>
    </message>
    <message>
        <source>M4A Apple Lossless</source>
        <translation>M4A Apple Lossless</translation>
    </message>
    <message>
        <source>FLAC - Same as source</source>
        <translation>FLAC - как у исходного</translation>
    </message>
    <message>
        <source>FLAC - CD quality 44.1 kHz</source>
        <translation>FLAC - качество CD 44.1 кГц</translation>
    </message>
    <message>
        <source>WAV - Same as source</source>
        <translation>WAV - как у исходного</translation>
    </message>
    <message>
        <source>WAV - CD quality 44.1 kHz</source>
        <translation>WAV - качество CD 44.1 кГц</translation>
    </message>
    <message>
        <source>OGG Vorbis - 256 kbps</source>
        <translation>OGG Vorbis - 256 кбит/с</translation>
    </message>
    <message>
        <source>OGG Vorbis - 192 kbps</source>
        <translation>OGG Vorbis - 192 кбит/с</translation>
    </message>
    <message>
        <source>OGG Vorbis - 128 kbps</source>
        <translation>OGG Vorbis - 128 кбит/с</translation>
    </message>
    <message>
        <source>Opus - 160 kbps</source>
        <translation>Opus - 160 кбит/с</translation>
    </message>
    <message>
        <source>Opus - 128 kbps</source>
        <translation>Opus - 128 кбит/с</translation>
    </message>
    <message>
        <source>Opus - 64 kbps</source>
        <translation>Opus - 64 кбит/с</translation>
    </message>
    <message>
        <source>AC3 - 640 kbps</source>
        <translation>AC3 - 640 кбит/с</translation>
    </message>
    <message>
        <source>AC3 - 384 kbps</source>
        <translation>AC3 - 384 кбит/с</translation>
    </message>
    <message>
        <source>AC3 - 192 kbps</source>
        <translation>AC3 - 192 кбит/с</translation>
    </message>
    <message>
        <source>AIFF - Same as source</source>
        <translation>AIFF - как у исходного</translation>
    </message>
    <message>
        <source>WMA - 192 kbps</source>
        <translation>WMA - 192 кбит/с</translation>
    </message>
    <message>
        <source>WMA - 128 kbps</source>
        <translation>WMA - 128 кбит/с</translation>
    </message>
    <message>
        <source>JPEG - Same as source</source>
        <translation>JPEG - как у исходного</translation>
    </message>
    <message>
        <source>JPEG - up to 1920x1080</source>
        <translation>JPEG - до 1920x1080</translation>
    </message>
    <message>
        <source>JPEG - up to 1280x720</source>
        <translation>JPEG - до 1280x720</translation>
    </message>
    <message>
        <source>JPEG - up to 640x480</source>
        <translation>JPEG - до 640x480</translation>
    </message>
    <message>
        <source>PNG - Same as source</source>
        <translation>PNG - как у исходного</translation>
    </message>
    <message>
        <source>WebP - Same as source</source>
        <translation>WebP - как у исходного</translation>
    </message>
    <message>
        <source>PNG - up to 1920x1080</source>
        <translation>PNG - до 1920x1080</translation>
    </message>
    <message>
        <source>WebP - up to 1920x1080</source>
        <translation>WebP - до 1920x1080</translation>
    </message>
    <message>
        <source>BMP - Same as source</source>
        <translation>BMP - как у исходного</translation>
    </message>
    <message>
        <source>TIFF - Same as source</source>
        <translation>TIFF - как у исходного</translation>
    </message>
    <message>
        <source>iPhone</source>
        <translation>iPhone</translation>
    </message>
    <message>
        <source>iPhone 4K (HEVC)</source>
        <translation>iPhone 4K (HEVC)</translation>
    </message>
    <message>
        <source>iPad</source>
        <translation>iPad</translation>
    </message>
    <message>
        <source>iPad Pro 4K (HEVC)</source>
        <translation>iPad Pro 4K (HEVC)</translation>
    </message>
    <message>
        <source>Apple TV 4K</source>
        <translation>Apple TV 4K</translation>
    </message>
    <message>
        <source>iPod</source>
        <translation>iPod</translation>
    </message>
    <message>
        <source>Samsung Galaxy S</source>
        <translation>Samsung Galaxy S</translation>
    </message>
    <message>
        <source>Samsung Galaxy S 4K (HEVC)</source>
        <translation>Samsung Galaxy S 4K (HEVC)</translation>
    </message>
    <message>
        <source>Samsung Galaxy Tab</source>
        <translation>Samsung Galaxy Tab</translation>
    </message>
    <message>
        <source>Samsung Smart TV 4K</source>
        <translation>Samsung Smart TV 4K</translation>
    </message>
    <message>
        <source>Google Pixel</source>
        <translation>Google Pixel</translation>
    </message>
    <message>
        <source>Google Pixel 4K (HEVC)</source>
        <translation>Google Pixel 4K (HEVC)</translation>
    </message>
    <message>
        <source>Chromecast</source>
        <translation>Chromecast</translation>
    </message>
    <message>
        <source>Android phone 1080p</source>
        <translation>Android-телефон 1080p</translation>
    </message>
    <message>
        <source>Android phone 720p</source>
        <translation>Android-телефон 720p</translation>
    </message>
    <message>
        <source>Android tablet 1080p</source>
        <translation>Android-планшет 1080p</translation>
    </message>
    <message>
        <source>4K TV (HEVC)</source>
        <translation>4K-телевизор (HEVC)</translation>
    </message>
    <message>
        <source>LG TV 4K</source>
        <translation>LG TV 4K</translation>
    </message>
    <message>
        <source>Sony Bravia 4K</source>
        <translation>Sony Bravia 4K</translation>
    </message>
    <message>
        <source>Full HD TV</source>
        <translation>Full HD телевизор</translation>
    </message>
    <message>
        <source>PlayStation 5</source>
        <translation>PlayStation 5</translation>
    </message>
    <message>
        <source>PlayStation 4</source>
        <translation>PlayStation 4</translation>
    </message>
    <message>
        <source>Xbox Series X|S</source>
        <translation>Xbox Series X|S</translation>
    </message>
    <message>
        <source>Xbox One</source>
        <translation>Xbox One</translation>
    </message>
    <message>
        <source>Nintendo Switch</source>
        <translation>Nintendo Switch</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>MPEG-1 and MPEG-2 codecs do not support resolutions above 3840x2160. Please select a lower resolution or a different format.</source>
        <translation>Кодеки MPEG-1 и MPEG-2 не поддерживают разрешения выше 3840x2160. Выберите меньшее разрешение или другой формат.</translation>
    </message>
    <message>
        <source>This codec does not support the selected resolution. Please choose another resolution or a different format.</source>
        <translation>Этот кодек не поддерживает выбранное разрешение. Выберите другое разрешение или другой формат.</translation>
    </message>
    <message>
        <source>Conversion error. Please uncheck the &quot;Enable Hyperpass conversion&quot; option in Preferences and try again. If you continue to see this error, contact our &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt;.</source>
        <translation>Ошибка конвертации. Снимите флажок «Включить конвертацию Hyperpass» в параметрах и попробуйте снова. Если ошибка повторяется, обратитесь в нашу &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sorry, an unknown conversion error has occurred. Try disabling Intel&amp;reg; HD Graphics acceleration. If you continue to receive this error, please contact our &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt;.</source>
        <translation>Произошла неизвестная ошибка конвертации. Попробуйте отключить ускорение Intel&amp;reg; HD Graphics. Если ошибка повторяется, обратитесь в нашу &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sorry, an unknown conversion error has occurred. Try disabling NVIDIA GPU acceleration or updating your NVIDIA driver. If you continue to receive this error, please contact our &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt;.</source>
        <translation>Произошла неизвестная ошибка конвертации. Попробуйте отключить ускорение NVIDIA GPU или обновить драйвер NVIDIA. Если ошибка повторяется, обратитесь в нашу &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sorry, unknown conversion error occured. Contact &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;our support team&lt;/a&gt;, please.</source>
        <translation>Произошла неизвестная ошибка конвертации. Обратитесь, пожалуйста, в &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;нашу службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Conversion error. Audio files cannot be converted into image formats.</source>
        <translation>Ошибка конвертации. Аудиофайлы нельзя конвертировать в форматы изображений.</translation>
    </message>
    <message>
        <source>Conversion error. Invalid preset settings: unsupported stream type.</source>
        <translation>Ошибка конвертации. Неверные настройки пресета: неподдерживаемый тип потока.</translation>
    </message>
    <message>
        <source>Conversion error. Invalid preset settings.</source>
        <translation>Ошибка конвертации. Неверные настройки пресета.</translation>
    </message>
    <message>
        <source>Conversion error. Invalid preset settings: stream type is not supported by the specified format.</source>
        <translation>Ошибка конвертации. Неверные настройки пресета: тип потока не поддерживается выбранным форматом.</translation>
    </message>
    <message>
        <source>Conversion error. Invalid preset settings: too many streams for specified format.</source>
        <translation>Ошибка конвертации. Неверные настройки пресета: слишком много потоков для выбранного формата.</translation>
    </message>
    <message>
        <source>Conversion error. Invalid preset settings: unsupported codec for specified format.</source>
        <translation>Ошибка конвертации. Неверные настройки пресета: кодек не поддерживается выбранным форматом.</translation>
    </message>
    <message>
        <source>Conversion error. Sorry, you cannot convert file without audio stream to audio format.</source>
        <translation>Ошибка конвертации. Файл без звуковой дорожки нельзя конвертировать в аудиоформат.</translation>
    </message>
    <message>
        <source>Conversion error: could not copy the AC3 audio stream. Please select a different output audio codec.</source>
        <translation>Ошибка конвертации: не удалось скопировать звуковой поток AC3. Выберите другой аудиокодек.</translation>
    </message>
    <message>
        <source>Conversion error: output AC3 audio codec is only supported for AC3 input. Please select a different output audio codec.</source>
        <translation>Ошибка конвертации: выходной аудиокодек AC3 поддерживается только для входного AC3. Выберите другой аудиокодек.</translation>
    </message>
    <message>
        <source>The selected audio codec is not supported. Please choose a different audio codec.</source>
        <translation>Выбранный аудиокодек не поддерживается. Выберите другой аудиокодек.</translation>
    </message>
    <message>
        <source>The selected codec is not supported. Please choose a different codec.</source>
        <translation>Выбранный кодек не поддерживается. Выберите другой кодек.</translation>
    </message>
    <message>
        <source>Sorry, this file format is unsupported and cannot be converted.</source>
        <translation>Этот формат файла не поддерживается, и файл нельзя конвертировать.</translation>
    </message>
    <message>
        <source>Conversion error. The files could not be converted because there is not enough disk space on drive %1. If you need assistance, please contact our &lt;a href=&quot;%3&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt;.</source>
        <translation>Ошибка конвертации. Файлы не удалось конвертировать: недостаточно места на диске %1. Если нужна помощь, обратитесь в нашу &lt;a href=&quot;%3&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sorry, this file is copyright protected and cannot be converted.</source>
        <translation>Этот файл защищён авторским правом, и его нельзя конвертировать.</translation>
    </message>
    <message>
        <source>The specified files cannot be joined, as some files are missing a video stream. Please make sure that all files contain a video stream or select an audio preset.</source>
        <translation>Эти файлы нельзя объединить: в некоторых нет видеопотока. Убедитесь, что во всех файлах есть видеопоток, или выберите аудиопресет.</translation>
    </message>
    <message>
        <source>The specified files cannot be joined, as some files are missing an audio stream. Please make sure that all files contain an audio stream or select &quot;No audio&quot; for all of the files.</source>
        <translation>Эти файлы нельзя объединить: в некоторых нет звукового потока. Убедитесь, что во всех файлах есть звуковой поток, или выберите «Без звука» для всех файлов.</translation>
    </message>
    <message>
        <source>Can&apos;t join files with multiple audio tracks. Please select one audio track for each file. If you have audio tracks in different languages, check that the language matches for each file.</source>
        <translation>Нельзя объединить файлы с несколькими звуковыми дорожками. Выберите по одной дорожке для каждого файла. Если дорожки на разных языках, проверьте, что язык у всех файлов совпадает.</translation>
    </message>
    <message>
        <source>Files without a video stream cannot be joined into a video format.</source>
        <translation>Файлы без видеопотока нельзя объединить в видеоформат.</translation>
    </message>
    <message>
        <source>Files without an audio stream cannot be joined into an audio format.</source>
        <translation>Файлы без звукового потока нельзя объединить в аудиоформат.</translation>
    </message>
    <message>
        <source>Please select two or more files for joining</source>
        <translation>Выберите для объединения два файла или больше</translation>
    </message>
    <message>
        <source>Can not create output file</source>
        <translation>Не удаётся создать выходной файл</translation>
    </message>
    <message>
        <source>Your system does not have enough memory to convert this file. To free up available memory, close other programs that you aren&apos;t using, choose a lower resolution, or try converting fewer files at a time.</source>
        <translation>Для конвертации этого файла не хватает памяти. Закройте неиспользуемые программы, выберите меньшее разрешение или конвертируйте меньше файлов за раз.</translation>
    </message>
    <message>
        <source>The output folder is gone or cannot be written to. The converted file is kept at %1.</source>
        <translation>Папки для результатов больше нет, или в неё нельзя записать. Сконвертированный файл сохранён здесь: %1.</translation>
    </message>
    <message>
        <source>The input file is corrupted or missing from the specified location.</source>
        <translation>Исходный файл повреждён или отсутствует по указанному пути.</translation>
    </message>
    <message>
        <source>The file could not be opened because too many files are open. Close some programs or convert fewer files at a time, then try again.</source>
        <translation>Файл не удалось открыть: открыто слишком много файлов. Закройте часть программ или конвертируйте меньше файлов за раз и повторите попытку.</translation>
    </message>
    <message>
        <source>Could not open the file. The file may be damaged or encoded using an unsupported codec. Please see &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;our supported formats page&lt;/a&gt; to make sure that the video codec is supported and try again. If you continue to receive this error, please contact our &lt;a href=&quot;%3&quot; style=&quot;%2&quot;&gt;Support Center&lt;/a&gt;.</source>
        <translation>Не удалось открыть файл. Файл может быть повреждён или закодирован неподдерживаемым кодеком. Проверьте на &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;странице поддерживаемых форматов&lt;/a&gt;, что видеокодек поддерживается, и попробуйте снова. Если ошибка повторяется, обратитесь в нашу &lt;a href=&quot;%3&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Sorry, this file is damaged or DRM-protected.</source>
        <translation>Этот файл повреждён или защищён DRM.</translation>
    </message>
    <message>
        <source>Warning. This file is copyright protected and cannot be converted.</source>
        <translation>Внимание. Этот файл защищён авторским правом, и его нельзя конвертировать.</translation>
    </message>
    <message>
        <source>Warning. Cannot export file</source>
        <translation>Внимание. Не удаётся экспортировать файл</translation>
    </message>
    <message>
        <source>Warning. Cannot export to iTunes because the iTunes application cannot be found. Please &lt;a href=&apos;%1&apos;  style=&quot;%2&quot;&gt;install it&lt;/a&gt; first.</source>
        <translation>Внимание. Экспорт в iTunes невозможен: приложение iTunes не найдено. Сначала &lt;a href=&apos;%1&apos;  style=&quot;%2&quot;&gt;установите его&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Warning. Cannot use &quot;Upload to…&quot; option, because the Sendora application cannot be found.</source>
        <translation>Внимание. Функция «Загрузить в…» недоступна: приложение Sendora не найдено.</translation>
    </message>
    <message>
        <source>Warning. Cannot use &quot;Burn DVD&quot; option, because the Dorvex application cannot be found.</source>
        <translation>Внимание. Функция «Записать DVD» недоступна: приложение Dorvex не найдено.</translation>
    </message>
    <message>
        <source>No Video</source>
        <translation>Нет видео</translation>
    </message>
    <message>
        <source>No Audio</source>
        <translation>Нет звука</translation>
    </message>
    <message>
        <source>At least one audio stream should be selected for audio preset.</source>
        <translation>Для аудиопресета нужно выбрать хотя бы один звуковой поток.</translation>
    </message>
    <message>
        <source>Standart Windows Bitmap (*.bmp)</source>
        <translation>Точечный рисунок Windows (*.bmp)</translation>
    </message>
    <message>
        <source>Joint Photographic Expert Group (*.jpg)</source>
        <translation>Изображение JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Изображение PNG (*.png)</translation>
    </message>
    <message>
        <source>Tagget-image File (*.tiff)</source>
        <translation>Изображение TIFF (*.tiff)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Обрезка</translation>
    </message>
    <message>
        <source>Transform video</source>
        <translation>Преобразование видео</translation>
    </message>
    <message>
        <source>Stabilize video</source>
        <translation>Стабилизация видео</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Adjust video</source>
        <translation>Коррекция видео</translation>
    </message>
    <message>
        <source>Adjust audio</source>
        <translation>Коррекция звука</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Субтитры</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>Upscaling</source>
        <translation>Улучшение</translation>
    </message>
    <message>
        <source>This file is damaged. Only the part of it that can be read is converted.</source>
        <translation>Этот файл повреждён. Конвертируется только та часть, которую удаётся прочитать.</translation>
    </message>
    <message>
        <source>The picture has more than %1 million pixels, more than can be converted.</source>
        <translation>В изображении более %1 млн пикселей — больше, чем можно конвертировать.</translation>
    </message>
    <message>
        <source>The picture is %1 by %2 pixels: pictures of at most %3 million pixels can be converted.</source>
        <translation>Изображение имеет размер %1 на %2 пикселей: конвертировать можно изображения не более %3 млн пикселей.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Сохранить все</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Да</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Да для &amp;всех</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Нет</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>Н&amp;ет для всех</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>RotateSettingsPanel</name>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Apply to all files</source>
        <translation>Применить ко всем файлам</translation>
    </message>
    <message>
        <source>Rotate counterclockwise</source>
        <translation>Повернуть против часовой стрелки</translation>
    </message>
    <message>
        <source>Rotate clockwise</source>
        <translation>Повернуть по часовой стрелке</translation>
    </message>
    <message>
        <source>Flip vertically</source>
        <translation>Отразить по вертикали</translation>
    </message>
    <message>
        <source>Flip horizontally</source>
        <translation>Отразить по горизонтали</translation>
    </message>
</context>
<context>
    <name>StandardDialogs</name>
    <message>
        <source>The folder &quot;%1&quot; holds no DVD video. Choose the folder that contains VIDEO_TS, or VIDEO_TS itself.</source>
        <translation>В папке «%1» нет DVD-видео. Выберите папку, в которой лежит VIDEO_TS, или саму VIDEO_TS.</translation>
    </message>
</context>
<context>
    <name>StreamsPanel</name>
    <message>
        <source>Select audio tracks</source>
        <translation>Выберите звуковые дорожки</translation>
    </message>
    <message>
        <source>Apply to all</source>
        <translation>Применить ко всем</translation>
    </message>
</context>
<context>
    <name>TrimWindow</name>
    <message>
        <source>Segment</source>
        <translation>Фрагмент</translation>
    </message>
    <message>
        <source>Save this segment to disc.</source>
        <translation>Сохранить этот фрагмент на диск.</translation>
    </message>
    <message>
        <source>Delete this segment.</source>
        <translation>Удалить этот фрагмент.</translation>
    </message>
    <message>
        <source>Restore this segment</source>
        <translation>Восстановить этот фрагмент</translation>
    </message>
    <message>
        <source>Cancel saving</source>
        <translation>Отменить сохранение</translation>
    </message>
    <message>
        <source>Save segments:</source>
        <translation>Сохранить фрагменты:</translation>
    </message>
    <message>
        <source>As a single file</source>
        <translation>Одним файлом</translation>
    </message>
    <message>
        <source>As separate files</source>
        <translation>Отдельными файлами</translation>
    </message>
    <message>
        <source>Tips and tricks:</source>
        <translation>Советы:</translation>
    </message>
    <message>
        <source>Segments:</source>
        <translation>Фрагменты:</translation>
    </message>
    <message>
        <source>Set the playback marker to where you want to cut the file.</source>
        <translation>Поставьте маркер воспроизведения туда, где нужно разрезать файл.</translation>
    </message>
    <message>
        <source>Click the scissors to cut the file.</source>
        <translation>Нажмите на ножницы, чтобы разрезать файл.</translation>
    </message>
    <message>
        <source>Click the trash can to delete a segment.</source>
        <translation>Нажмите на корзину, чтобы удалить фрагмент.</translation>
    </message>
    <message>
        <source>Zoom the timeline to make the best cut.</source>
        <translation>Увеличьте шкалу времени для точного разреза.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Cut&lt;/b&gt;&lt;br&gt;Cut the file in the current position.</source>
        <translation>&lt;b&gt;Разрезать&lt;/b&gt;&lt;br&gt;Разрезать файл в текущей позиции.</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Разрезать</translation>
    </message>
    <message>
        <source>&lt;b&gt;Delete&lt;/b&gt;&lt;br&gt;Click the segment you want to delete and then click the trash can.</source>
        <translation>&lt;b&gt;Удалить&lt;/b&gt;&lt;br&gt;Выберите фрагмент, который нужно удалить, и нажмите на корзину.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>&lt;b&gt;Undo&lt;/b&gt;&lt;br&gt;Undo the last action.</source>
        <translation>&lt;b&gt;Отменить&lt;/b&gt;&lt;br&gt;Отменить последнее действие.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>&lt;b&gt;Redo&lt;/b&gt;&lt;br&gt;Repeat the last action.</source>
        <translation>&lt;b&gt;Повторить&lt;/b&gt;&lt;br&gt;Повторить последнее действие.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Cut here</source>
        <translation>Разрезать здесь</translation>
    </message>
    <message>
        <source>Delete mark</source>
        <translation>Удалить метку</translation>
    </message>
    <message>
        <source>Playback position</source>
        <translation>Позиция воспроизведения</translation>
    </message>
    <message>
        <source>Cut mark</source>
        <translation>Метка разреза</translation>
    </message>
    <message>
        <source>Scale:</source>
        <translation>Масштаб:</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom level</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>deleted</source>
        <translation>удалён</translation>
    </message>
</context>
<context>
    <name>Tutorial</name>
    <message>
        <source>Learn how to use the program in a few simple steps.</source>
        <translation>Узнайте, как пользоваться программой, за несколько простых шагов.</translation>
    </message>
    <message>
        <source>LET&apos;S GO!</source>
        <translation>ПОЕХАЛИ!</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Click on the question button after adding files if you need help.</source>
        <translation>Если понадобится помощь, нажмите кнопку с вопросом после добавления файлов.</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 из %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Skip tour</source>
        <translation>Пропустить обзор</translation>
    </message>
    <message>
        <source>Check files you want to convert.</source>
        <translation>Отметьте файлы, которые нужно конвертировать.</translation>
    </message>
    <message>
        <source>Preview your audio and video files BEFORE and AFTER editing.</source>
        <translation>Просматривайте аудио и видео ДО и ПОСЛЕ редактирования.</translation>
    </message>
    <message>
        <source>Here you can find information about your file BEFORE conversion.</source>
        <translation>Здесь собраны сведения о файле ДО конвертации.</translation>
    </message>
    <message>
        <source>To edit the output file name, click here.</source>
        <translation>Чтобы изменить имя выходного файла, нажмите здесь.</translation>
    </message>
    <message>
        <source>Optimize the size and quality of the output file.</source>
        <translation>Подберите размер и качество выходного файла.</translation>
    </message>
    <message>
        <source>Edit files before conversion.</source>
        <translation>Редактируйте файлы перед конвертацией.</translation>
    </message>
    <message>
        <source>This is the currently selected conversion preset.</source>
        <translation>Это выбранный сейчас профиль конвертации.</translation>
    </message>
    <message>
        <source>Create a custom conversion preset for any type of file.</source>
        <translation>Создайте свой профиль конвертации для файлов любого типа.</translation>
    </message>
    <message>
        <source>Save your files quickly after choosing an output folder.</source>
        <translation>Выберите папку для сохранения, и файлы будут сохраняться быстро.</translation>
    </message>
    <message>
        <source>To start conversion, click CONVERT.</source>
        <translation>Чтобы начать конвертацию, нажмите КОНВЕРТИРОВАТЬ.</translation>
    </message>
    <message>
        <source>Select the preset category.</source>
        <translation>Выберите категорию профилей.</translation>
    </message>
    <message>
        <source>Select the needed preset for conversion.</source>
        <translation>Выберите нужный профиль конвертации.</translation>
    </message>
    <message>
        <source>To search quickly, enter a format or device name.</source>
        <translation>Для быстрого поиска введите формат или название устройства.</translation>
    </message>
    <message>
        <source>To automatically set the optimal conversion settings for your device, connect it via USB.</source>
        <translation>Подключите устройство по USB, и для него будут выбраны оптимальные настройки конвертации.</translation>
    </message>
    <message>
        <source>Click to hide/show the preset panel.</source>
        <translation>Нажмите, чтобы скрыть или показать панель профилей.</translation>
    </message>
    <message>
        <source>To merge all files in the list, click the slider.</source>
        <translation>Чтобы объединить все файлы списка, нажмите на переключатель.</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Checking for updates is not configured: no address is set for the version information.</source>
        <translation>Проверка обновлений не настроена: адрес сведений о версии не задан.</translation>
    </message>
    <message>
        <source>The address set for update checks is not an https address, so it is not used.</source>
        <translation>Адрес для проверки обновлений не является адресом https, поэтому он не используется.</translation>
    </message>
    <message>
        <source>Could not check for updates. Please try again later.</source>
        <translation>Не удалось проверить обновления. Попробуйте позже.</translation>
    </message>
    <message>
        <source>You have the latest version of %1.</source>
        <translation>У вас последняя версия %1.</translation>
    </message>
    <message>
        <source>Version %1 of %2 is available.</source>
        <translation>Доступна версия %1 программы %2.</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>Проверка обновлений</translation>
    </message>
    <message>
        <source>Open Download Page</source>
        <translation>Открыть страницу загрузки</translation>
    </message>
</context>
<context>
    <name>WatchFolderLogViewer</name>
    <message>
        <source>Watch Folder Log</source>
        <translation>Журнал отслеживания папки</translation>
    </message>
    <message>
        <source>View all the events performed in Watch Folder mode</source>
        <translation>Все события режима отслеживания папки</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>Очистить журнал</translation>
    </message>
    <message>
        <source>Save Log</source>
        <translation>Сохранить журнал</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>WatchFolderSettingsDialog</name>
    <message>
        <source>Watch Folder</source>
        <translation>Отслеживание папки</translation>
    </message>
    <message>
        <source>Monitor selected folder for new media files to convert</source>
        <translation>Следить за выбранной папкой и конвертировать новые медиафайлы</translation>
    </message>
    <message>
        <source>Select folder to watch:</source>
        <translation>Папка для отслеживания:</translation>
    </message>
    <message>
        <source>Convert to:</source>
        <translation>Конвертировать в:</translation>
    </message>
    <message>
        <source>After conversion is completed</source>
        <translation>После конвертации</translation>
    </message>
    <message>
        <source>Delete original files</source>
        <translation>Удалять исходные файлы</translation>
    </message>
    <message>
        <source>Move to &quot;Original files&quot; subfolder</source>
        <translation>Перемещать в подпапку «Original files»</translation>
    </message>
    <message>
        <source>Run automatically when the desktop session starts</source>
        <translation>Запускать автоматически при входе в систему</translation>
    </message>
    <message>
        <source>Show notifications in tray</source>
        <translation>Показывать уведомления в лотке</translation>
    </message>
    <message>
        <source>View Log</source>
        <translation>Журнал</translation>
    </message>
</context>
<context>
    <name>Zelmar::AdjustAudioSettingsWidget</name>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
</context>
<context>
    <name>Zelmar::AdjustVideoSettingsWidget</name>
    <message>
        <source>Help on Magic Enhance</source>
        <translation>Справка о волшебном улучшении</translation>
    </message>
    <message>
        <source>Help on Denoise</source>
        <translation>Справка о шумоподавлении</translation>
    </message>
</context>
<context>
    <name>Zelmar::CaptionsSettingsWidget</name>
    <message>
        <source>Type your text here</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Fill color</source>
        <translation>Цвет заливки</translation>
    </message>
    <message>
        <source>Outline color</source>
        <translation>Цвет контура</translation>
    </message>
    <message>
        <source>Text transparency</source>
        <translation>Прозрачность текста</translation>
    </message>
    <message>
        <source>Show from</source>
        <translation>Показывать с</translation>
    </message>
    <message>
        <source>Show until</source>
        <translation>Показывать до</translation>
    </message>
    <message>
        <source>Caption text</source>
        <translation>Текст надписи</translation>
    </message>
    <message>
        <source>A caption holds at most %1 characters: the rest of the text was left out.</source>
        <translation>Подпись может содержать не более %1 символов: остальной текст отброшен.</translation>
    </message>
    <message>
        <source>The caption does not fit its frame at a readable size: its end is left out. Make the frame larger or the text shorter.</source>
        <translation>Подпись не помещается в рамку при читаемом размере шрифта: её конец отброшен. Увеличьте рамку или сократите текст.</translation>
    </message>
</context>
<context>
    <name>Zelmar::ComboBoxForMediaStreams</name>
    <message>
        <source>No audio</source>
        <translation>Без звука</translation>
    </message>
</context>
<context>
    <name>Zelmar::CropSettingsWidget</name>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Crop width</source>
        <translation>Ширина кадрирования</translation>
    </message>
    <message>
        <source>Crop height</source>
        <translation>Высота кадрирования</translation>
    </message>
    <message>
        <source>Crop left edge</source>
        <translation>Левый край кадрирования</translation>
    </message>
    <message>
        <source>Crop top edge</source>
        <translation>Верхний край кадрирования</translation>
    </message>
</context>
<context>
    <name>Zelmar::CustomPresetDialog</name>
    <message>
        <source>New preset</source>
        <translation>Новый пресет</translation>
    </message>
    <message>
        <source>My preset</source>
        <translation>Мой пресет</translation>
    </message>
    <message>
        <source>As the source</source>
        <translation>Как у исходного</translation>
    </message>
    <message>
        <source> kbps</source>
        <translation> кбит/с</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Автоматически</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Стерео</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Моно</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Название:</translation>
    </message>
    <message>
        <source>&amp;Container:</source>
        <translation>&amp;Контейнер:</translation>
    </message>
    <message>
        <source>&amp;Video codec:</source>
        <translation>&amp;Видеокодек:</translation>
    </message>
    <message>
        <source>Frame &amp;size:</source>
        <translation>&amp;Размер кадра:</translation>
    </message>
    <message>
        <source>Frame &amp;rate:</source>
        <translation>&amp;Частота кадров:</translation>
    </message>
    <message>
        <source>V&amp;ideo bitrate:</source>
        <translation>Битрейт в&amp;идео:</translation>
    </message>
    <message>
        <source>&amp;Audio codec:</source>
        <translation>&amp;Аудиокодек:</translation>
    </message>
    <message>
        <source>Audio &amp;bitrate:</source>
        <translation>&amp;Битрейт аудио:</translation>
    </message>
    <message>
        <source>Sa&amp;mple rate:</source>
        <translation>&amp;Частота дискретизации:</translation>
    </message>
    <message>
        <source>C&amp;hannels:</source>
        <translation>Ка&amp;налы:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Give the preset a name.</source>
        <translation>Дайте пресету название.</translation>
    </message>
    <message>
        <source>Choose a video or an audio codec.</source>
        <translation>Выберите видео- или аудиокодек.</translation>
    </message>
    <message>
        <source>There is no preset to start from.</source>
        <translation>Нет пресета, от которого можно начать.</translation>
    </message>
    <message>
        <source>This preset cannot be made: %1</source>
        <translation>Этот пресет нельзя создать: %1</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Гц</translation>
    </message>
</context>
<context>
    <name>Zelmar::DestinationDirectoryMediator</name>
    <message>
        <source>Output folder</source>
        <translation>Папка для результатов</translation>
    </message>
    <message>
        <source>The output folder you chose last, %1, no longer exists. Converted files now go beside their sources.</source>
        <translation>Выбранной в прошлый раз папки для результатов, %1, больше нет. Теперь файлы сохраняются рядом с исходными.</translation>
    </message>
    <message>
        <source>The output folder you chose last, %1, no longer exists. Converted files now go to %2.</source>
        <translation>Выбранной в прошлый раз папки для результатов, %1, больше нет. Теперь файлы сохраняются в %2.</translation>
    </message>
</context>
<context>
    <name>Zelmar::EffectController</name>
    <message>
        <source>Incompatible Tools</source>
        <translation>Несовместимые инструменты</translation>
    </message>
    <message>
        <source>Video stabilization and effects can&apos;t be applied to one file together.</source>
        <translation>Стабилизацию видео и эффекты нельзя применить к одному файлу вместе.</translation>
    </message>
</context>
<context>
    <name>Zelmar::EffectListWidget</name>
    <message>
        <source>Applied effects:</source>
        <translation>Применённые эффекты:</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>Zelmar::EffectsToolBar</name>
    <message>
        <source>Adjust audio</source>
        <translation>Коррекция звука</translation>
    </message>
    <message>
        <source>Adjust video</source>
        <translation>Коррекция видео</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>Stabilize</source>
        <translation>Стабилизация</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Субтитры</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Crop</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Обрезка</translation>
    </message>
    <message>
        <source>Not available for the selected format</source>
        <translation>Недоступно для выбранного формата</translation>
    </message>
    <message>
        <source>This tool is not available in this version yet</source>
        <translation>Этот инструмент пока недоступен в этой версии</translation>
    </message>
</context>
<context>
    <name>Zelmar::FileInfoDialog</name>
    <message>
        <source>%1 kbit/s</source>
        <translation>%1 кбит/с</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Субтитры</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Другое</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation>%1 (%2 байт)</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Битрейт</translation>
    </message>
    <message>
        <source>Stream #%1: %2</source>
        <translation>Поток №%1: %2</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Кодек</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Размер кадра</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>Частота кадров</translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation>%1 кадр/с</translation>
    </message>
    <message>
        <source>Pixel aspect</source>
        <translation>Соотношение сторон пикселя</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>%1°</source>
        <translation>%1°</translation>
    </message>
    <message>
        <source>Pixel format</source>
        <translation>Формат пикселей</translation>
    </message>
    <message>
        <source>Sample rate</source>
        <translation>Частота дискретизации</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Гц</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>File information - %1</source>
        <translation>Информация о файле — %1</translation>
    </message>
    <message>
        <source>File information</source>
        <translation>Информация о файле</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
</context>
<context>
    <name>Zelmar::FileListRows</name>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Output quality</source>
        <translation>Качество на выходе</translation>
    </message>
</context>
<context>
    <name>Zelmar::HelpSystem::MainWindowTooltipPresenter</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>Zelmar::InGroupItem</name>
    <message>
        <source>Acceleration</source>
        <translation>Ускорение</translation>
    </message>
    <message>
        <source>Tooltip in InGroupItem for Hyperpass Acceleration</source>
        <translation>Быстро: потоки копируются без повторного кодирования, поэтому конвертация занимает мгновения.</translation>
    </message>
    <message>
        <source>Fast: the streams are copied without encoding them again, so the conversion takes moments.</source>
        <translation>Быстро: потоки копируются без повторного кодирования, поэтому конвертация занимает мгновения.</translation>
    </message>
    <message>
        <source>Tooltip in InGroupItem for Intel Acceleration</source>
        <translation>Аппаратное кодирование Intel ускоряет эту конвертацию.</translation>
    </message>
    <message>
        <source>Intel hardware encoding speeds this conversion up.</source>
        <translation>Аппаратное кодирование Intel ускоряет эту конвертацию.</translation>
    </message>
    <message>
        <source>Tooltip in InGroupItem for Nvidia Acceleration</source>
        <translation>Аппаратное кодирование NVIDIA ускоряет эту конвертацию.</translation>
    </message>
    <message>
        <source>NVIDIA hardware encoding speeds this conversion up.</source>
        <translation>Аппаратное кодирование NVIDIA ускоряет эту конвертацию.</translation>
    </message>
    <message>
        <source>Tooltip in InGroupItem for Amd Acceleration</source>
        <translation>Аппаратное кодирование AMD ускоряет эту конвертацию.</translation>
    </message>
    <message>
        <source>AMD hardware encoding speeds this conversion up.</source>
        <translation>Аппаратное кодирование AMD ускоряет эту конвертацию.</translation>
    </message>
</context>
<context>
    <name>Zelmar::LosslessSaveHost</name>
    <message>
        <source>Clear all effects</source>
        <translation>Сбросить все эффекты</translation>
    </message>
    <message>
        <source>The file&apos;s streams are copied as they are, into the format of its output: this works while no effect is applied, the output format keeps the file&apos;s codecs and the kept part starts and ends on key frames.</source>
        <translation>Потоки файла копируются как есть в формат вывода: это возможно, пока не применены эффекты, формат вывода сохраняет кодеки файла, а оставленная часть начинается и заканчивается на ключевых кадрах.</translation>
    </message>
    <message>
        <source>The output folder %1 cannot be made.</source>
        <translation>Не удаётся создать папку %1 для результата.</translation>
    </message>
    <message>
        <source>The file could not be saved without converting.</source>
        <translation>Не удалось сохранить файл без конвертации.</translation>
    </message>
    <message>
        <source>The kept part was saved without converting as:
%1</source>
        <translation>Оставленная часть сохранена без конвертации:
%1</translation>
    </message>
    <message>
        <source>Save without converting</source>
        <translation>Сохранить без конвертации</translation>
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
        <source>Don&apos;t show lossless merge tooltip again</source>
        <translation>Больше не показывать подсказку об объединении</translation>
    </message>
    <message>
        <source>Don&apos;t show background mode tooltip again</source>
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
    <message>
        <source>About %1</source>
        <translation>О программе %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt; %2&lt;br&gt;A desktop media converter.</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; %2&lt;br&gt;Конвертер медиафайлов для рабочего стола.</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Учётная запись</translation>
    </message>
    <message>
        <source>Show Help</source>
        <translation>Показать справку</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>Настроить</translation>
    </message>
    <message>
        <source>Join converted files</source>
        <translation>Объединить конвертированные файлы</translation>
    </message>
    <message>
        <source>All Media Files (*.mp4;*.avi;*.mp3;...)</source>
        <translation>Все медиафайлы (*.mp4;*.avi;*.mp3;...)</translation>
    </message>
    <message>
        <source>All Files</source>
        <translation>Все файлы</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>Open DVD</source>
        <translation>Открыть DVD</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel conversion?</source>
        <translation>Вы действительно хотите отменить конвертацию?</translation>
    </message>
    <message>
        <source>&amp;Always Yes</source>
        <translation>&amp;Всегда да</translation>
    </message>
    <message>
        <source>Conversion has not been completed. Are you sure you want to close the program?</source>
        <translation>Конвертация не завершена. Вы действительно хотите закрыть программу?</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Дублировать</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>File Information...</source>
        <translation>Сведения о файле...</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>calculating...</source>
        <translation>вычисляется...</translation>
    </message>
    <message>
        <source>Load DVD Folder</source>
        <translation>Открыть папку DVD</translation>
    </message>
    <message>
        <source>The added clips have the same format and resolution.&lt;br&gt; You can merge them almost instantly and with no quality&lt;br&gt; loss. Simply tick &quot;Join&quot; and choose a &lt;br&gt;format with the &quot;Fast&quot; badge.</source>
        <translation>У добавленных клипов одинаковые формат и разрешение.&lt;br&gt; Их можно объединить почти мгновенно и без потери&lt;br&gt; качества: отметьте «Объединить» и выберите &lt;br&gt;формат с отметкой «Быстро».</translation>
    </message>
    <message>
        <source>The new OpenGL setting takes effect when the program starts again. Restart now?</source>
        <translation>Новая настройка OpenGL вступит в силу после перезапуска программы. Перезапустить сейчас?</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Добавьте файлы</translation>
    </message>
    <message>
        <source>Drag and drop files to ​​the working area of the program.</source>
        <translation>Перетащите файлы в ​​рабочую область программы.</translation>
    </message>
    <message>
        <source>Choose a format</source>
        <translation>Выберите формат</translation>
    </message>
    <message>
        <source>Click on the icon of the required format. If this format is not in the menu, use the search</source>
        <translation>Нажмите на значок нужного формата. Если этого формата нет в меню, воспользуйтесь поиском</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Конвертируйте</translation>
    </message>
    <message>
        <source>Click on the button to start converting</source>
        <translation>Нажмите на кнопку, чтобы начать конвертацию</translation>
    </message>
    <message>
        <source>Visit Homepage</source>
        <translation>Открыть сайт</translation>
    </message>
    <message>
        <source>Watch Folder failed to move all files from watching dialog. Please, move them</source>
        <translation>Не удалось переместить все файлы из отслеживаемой папки. Переместите их вручную</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
</context>
<context>
    <name>Zelmar::MediaExporter::ITunesExportModule</name>
    <message>
        <source>Add to iTunes</source>
        <translation>Добавить в iTunes</translation>
    </message>
</context>
<context>
    <name>Zelmar::MediaFileListModel</name>
    <message>
        <source>Cannot open DVD from the specified folder: &quot;%1&quot;
Please move the file(s) to a path containing only Latin (non-Unicode) characters and try again.</source>
        <translation>Не удаётся открыть DVD из папки «%1»
Переместите файлы в папку, путь к которой содержит только латинские символы, и попробуйте снова.</translation>
    </message>
    <message>
        <source>Sorry, failed to open DVD in the folder &quot;%1&quot;</source>
        <translation>Не удалось открыть DVD в папке «%1»</translation>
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
    <name>Zelmar::MinimizePanelButton</name>
    <message>
        <source>Show output formats</source>
        <translation>Показать форматы</translation>
    </message>
    <message>
        <source>Hide output formats</source>
        <translation>Скрыть форматы</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::AIUpscaling::Details::AIUpscalingTimeline</name>
    <message>
        <source>Preview position</source>
        <translation>Позиция предпросмотра</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::AIUpscaling::Details::AIUpscalingTimelineMarker</name>
    <message>
        <source>Preview time</source>
        <translation>Время предпросмотра</translation>
    </message>
    <message>
        <source>Preview position</source>
        <translation>Позиция предпросмотра</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::Details::PlayerZoomScrollbar</name>
    <message>
        <source>Visible part of the timeline</source>
        <translation>Видимая часть шкалы времени</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::Details::Timeline</name>
    <message>
        <source>Timeline</source>
        <translation>Шкала времени</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::EffectsSettingsWidget</name>
    <message>
        <source>Black White</source>
        <translation>Чёрно-белый</translation>
    </message>
    <message>
        <source>El Greco</source>
        <translation>Эль Греко</translation>
    </message>
    <message>
        <source>Fish&lt;br&gt; Eye</source>
        <translation>Рыбий&lt;br&gt; глаз</translation>
    </message>
    <message>
        <source>Fix Vert&lt;br&gt; Video</source>
        <translation>Верт.&lt;br&gt; видео</translation>
    </message>
    <message>
        <source>Sharpen&lt;br&gt; Hi</source>
        <translation>Высокая&lt;br&gt; резкость</translation>
    </message>
    <message>
        <source>Vignette</source>
        <translation>Виньетка</translation>
    </message>
    <message>
        <source>Wood</source>
        <translation>Дерево</translation>
    </message>
    <message>
        <source>Visual Effects</source>
        <translation>Визуальные эффекты</translation>
    </message>
    <message>
        <source>Now video with the effect on your screen can slow down, but afterconverting everything will be fine</source>
        <translation>Сейчас видео с эффектом на экране может замедляться, но после конвертации всё будет в порядке</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::EffectsToolBarButton</name>
    <message>
        <source>Edit applied</source>
        <translation>Изменение применено</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::Feedback::FeedbackDialog</name>
    <message>
        <source>Your opinion</source>
        <translation>Ваше мнение</translation>
    </message>
    <message>
        <source>Leave Feedback</source>
        <translation>Оставить отзыв</translation>
    </message>
    <message>
        <source>How likely are you to recommend %1 to a friend or colleague?</source>
        <translation>Насколько вероятно, что вы порекомендуете %1 другу или коллеге?</translation>
    </message>
    <message>
        <source>Tell us what you like, what is missing or what went wrong.</source>
        <translation>Расскажите, что вам нравится, чего не хватает или что пошло не так.</translation>
    </message>
    <message>
        <source>Score %1</source>
        <translation>Оценка %1</translation>
    </message>
    <message>
        <source>Not likely</source>
        <translation>Маловероятно</translation>
    </message>
    <message>
        <source>Very likely</source>
        <translation>Очень вероятно</translation>
    </message>
    <message>
        <source>Comment (optional)</source>
        <translation>Комментарий (необязательно)</translation>
    </message>
    <message>
        <source>Your message</source>
        <translation>Ваше сообщение</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Комментарий</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
    </message>
    <message>
        <source>E-mail (optional, if you would like an answer)</source>
        <translation>Эл. почта (необязательно, если хотите получить ответ)</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>Эл. почта</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Sending…</source>
        <translation>Отправка…</translation>
    </message>
    <message>
        <source>A message is still being sent. Please wait a moment.</source>
        <translation>Предыдущее сообщение ещё отправляется. Подождите немного.</translation>
    </message>
    <message>
        <source>Thank you! Your feedback has been sent.</source>
        <translation>Спасибо! Ваш отзыв отправлен.</translation>
    </message>
    <message>
        <source>Your feedback could not be sent. Please try again later.</source>
        <translation>Не удалось отправить отзыв. Попробуйте позже.</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::FilePreloadingWidget</name>
    <message>
        <source>Analyzing files...</source>
        <translation>Анализ файлов...</translation>
    </message>
    <message>
        <source>Cancel loading</source>
        <translation>Отменить загрузку</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::Gui::Details::DragAndDropArea</name>
    <message>
        <source>Add files</source>
        <translation>Добавить файлы</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::ItemLosslessSaverWidget</name>
    <message>
        <source>Save without converting</source>
        <translation>Сохранить без конвертации</translation>
    </message>
    <message>
        <source>Save to the original format: without quality loss and almost instantly</source>
        <translation>Сохранение в исходном формате: без потери качества и почти мгновенно</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Больше не показывать</translation>
    </message>
    <message>
        <source>Help on saving without converting</source>
        <translation>Справка о сохранении без конвертации</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Can&apos;t save to the original format because the following effects are applied:</source>
        <translation>Нельзя сохранить в исходном формате, потому что применены следующие эффекты:</translation>
    </message>
    <message>
        <source>Reset effects</source>
        <translation>Сбросить эффекты</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::LosslessSaveJob</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Одиночный</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::PlayerViewModeWidget</name>
    <message>
        <source>Input</source>
        <translation>Исходный</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Show the output</source>
        <translation>Показать результат</translation>
    </message>
    <message>
        <source>&lt;p&gt;The &quot;Output&quot; mode is not available because the format selected is not valid.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Режим «Результат» недоступен: выбран недопустимый формат.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::PreviewClipJob</name>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::StabilizerSettingsWidget</name>
    <message>
        <source>Video stabilization</source>
        <translation>Стабилизация видео</translation>
    </message>
    <message>
        <source>Removes camera shake</source>
        <translation>Убирает дрожание камеры</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Точность</translation>
    </message>
    <message>
        <source>Shakiness</source>
        <translation>Дрожание</translation>
    </message>
    <message>
        <source>Stepsize</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Optzoom</source>
        <translation>Края кадра</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Дополнительно</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Выключено</translation>
    </message>
    <message>
        <source>Static</source>
        <translation>Постоянно</translation>
    </message>
    <message>
        <source>Adaptive</source>
        <translation>Адаптивно</translation>
    </message>
</context>
<context>
    <name>Zelmar::Ostrel::Subtitles::Details::EditingPanel</name>
    <message>
        <source>Track %1</source>
        <translation>Дорожка %1</translation>
    </message>
    <message>
        <source>Add subtitles</source>
        <translation>Добавить субтитры</translation>
    </message>
    <message>
        <source>Subtitle files (*.srt *.ass *.ssa *.vtt *.sub *.txt)</source>
        <translation>Файлы субтитров (*.srt *.ass *.ssa *.vtt *.sub *.txt)</translation>
    </message>
    <message>
        <source>Saving the subtitles next to the output file…</source>
        <translation>Субтитры сохраняются рядом с выходным файлом…</translation>
    </message>
    <message>
        <source>The subtitles cannot be saved now.</source>
        <translation>Сейчас субтитры сохранить нельзя.</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Checked: written to the output as a subtitle track</source>
        <translation>Отмечено: записывается в выходной файл дорожкой субтитров</translation>
    </message>
    <message>
        <source>The file has no subtitles of its own</source>
        <translation>В файле нет своих субтитров</translation>
    </message>
    <message>
        <source>%1 (in the picture)</source>
        <translation>%1 (в изображении)</translation>
    </message>
    <message>
        <source>%1 (track)</source>
        <translation>%1 (дорожка)</translation>
    </message>
    <message>
        <source>Choose a text subtitle track of the file</source>
        <translation>Выберите текстовую дорожку субтитров файла</translation>
    </message>
    <message>
        <source>This file cannot be added.</source>
        <translation>Этот файл добавить нельзя.</translation>
    </message>
    <message>
        <source>%1 is not a subtitle file.</source>
        <translation>%1 не является файлом субтитров.</translation>
    </message>
    <message>
        <source>Subtitles in the file</source>
        <translation>Субтитры в файле</translation>
    </message>
    <message>
        <source>Save as file…</source>
        <translation>Сохранить в файл…</translation>
    </message>
    <message>
        <source>Added subtitle files</source>
        <translation>Добавленные файлы субтитров</translation>
    </message>
    <message>
        <source>Add file…</source>
        <translation>Добавить файл…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>&amp;Burn in</source>
        <translation>&amp;Вшить</translation>
    </message>
    <message>
        <source>Burn into the picture</source>
        <translation>Вшить в изображение</translation>
    </message>
    <message>
        <source>&amp;Encoding</source>
        <translation>&amp;Кодировка</translation>
    </message>
    <message>
        <source>The character set of the chosen file</source>
        <translation>Кодировка выбранного файла</translation>
    </message>
    <message>
        <source>&amp;Shift</source>
        <translation>&amp;Сдвиг</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
    <message>
        <source>Positive values show the chosen file&apos;s subtitles later, negative values earlier</source>
        <translation>Положительные значения показывают субтитры выбранного файла позже, отрицательные — раньше</translation>
    </message>
    <message>
        <source>&amp;Font</source>
        <translation>&amp;Шрифт</translation>
    </message>
    <message>
        <source>&amp;Text colour</source>
        <translation>&amp;Цвет текста</translation>
    </message>
    <message>
        <source>&amp;Outline colour</source>
        <translation>&amp;Цвет контура</translation>
    </message>
    <message>
        <source>&amp;Position</source>
        <translation>&amp;Положение</translation>
    </message>
    <message>
        <source>Text colour</source>
        <translation>Цвет текста</translation>
    </message>
    <message>
        <source>Outline colour</source>
        <translation>Цвет контура</translation>
    </message>
    <message>
        <source>As in the file</source>
        <translation>Как в файле</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>Кириллица (Windows-1251)</translation>
    </message>
    <message>
        <source>Cyrillic (KOI8-R)</source>
        <translation>Кириллица (KOI8-R)</translation>
    </message>
    <message>
        <source>Western European (Windows-1252)</source>
        <translation>Западноевропейская (Windows-1252)</translation>
    </message>
    <message>
        <source>Western European (ISO-8859-1)</source>
        <translation>Западноевропейская (ISO-8859-1)</translation>
    </message>
    <message>
        <source>Central European (Windows-1250)</source>
        <translation>Центральноевропейская (Windows-1250)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>Греческая (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>Турецкая (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>Иврит (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>Арабская (Windows-1256)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>Балтийская (Windows-1257)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>Японская (Shift_JIS)</translation>
    </message>
    <message>
        <source>Chinese Simplified (GB18030)</source>
        <translation>Китайская упрощённая (GB18030)</translation>
    </message>
    <message>
        <source>Chinese Traditional (Big5)</source>
        <translation>Китайская традиционная (Big5)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>Корейская (EUC-KR)</translation>
    </message>
    <message>
        <source>Unicode (UTF-16)</source>
        <translation>Юникод (UTF-16)</translation>
    </message>
    <message>
        <source>Upper edge</source>
        <translation>У верхнего края</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Lower edge</source>
        <translation>У нижнего края</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Внизу слева</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Внизу</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Внизу справа</translation>
    </message>
</context>
<context>
    <name>Zelmar::OutputPathEditor</name>
    <message>
        <source>Output file</source>
        <translation>Выходной файл</translation>
    </message>
    <message>
        <source>Input file: </source>
        <translation>Исходный файл: </translation>
    </message>
    <message>
        <source>Enter output filename here</source>
        <translation>Введите имя выходного файла</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Please enter a name for the output file.</source>
        <translation>Введите имя выходного файла.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be used as a file name. A name cannot contain any of / \ : * ? &quot; &lt; &gt; | and cannot be &quot;.&quot; or &quot;..&quot;.</source>
        <translation>«%1» нельзя использовать как имя файла. Имя не может содержать символы / \ : * ? &quot; &lt; &gt; | и не может быть «.» или «..».</translation>
    </message>
    <message>
        <source>The name is too long for the file system: a file name takes at most %1 bytes, and this one has %2. Please shorten it.</source>
        <translation>Имя слишком длинное для файловой системы: имя файла занимает не более %1 байт, а это — %2. Сократите его.</translation>
    </message>
    <message>
        <source>Rename output file</source>
        <translation>Переименовать выходной файл</translation>
    </message>
</context>
<context>
    <name>Zelmar::PlayerControlPanel</name>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>Zelmar::PlayerMediator</name>
    <message>
        <source>Exit fullscreen</source>
        <translation>Выйти из полноэкранного режима</translation>
    </message>
    <message>
        <source>Save Snapshot</source>
        <translation>Сохранить снимок</translation>
    </message>
    <message>
        <source>The snapshot could not be saved to &quot;%1&quot;.</source>
        <translation>Не удалось сохранить снимок в «%1».</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Предпросмотр</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read any more. It may have been moved or deleted.</source>
        <translation>Файл «%1» больше не читается. Возможно, он перемещён или удалён.</translation>
    </message>
    <message>
        <source>The file cannot be played.</source>
        <translation>Этот файл нельзя воспроизвести.</translation>
    </message>
</context>
<context>
    <name>Zelmar::PresetItemDelegate</name>
    <message>
        <source>Fast</source>
        <translation>Быстро</translation>
    </message>
</context>
<context>
    <name>Zelmar::PresetsWidget</name>
    <message>
        <source>Popular</source>
        <translation>Популярные</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Мои</translation>
    </message>
    <message>
        <source>Output presets</source>
        <translation>Пресеты</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>Удалить пресет</translation>
    </message>
    <message>
        <source>Delete the preset &quot;%1&quot;?</source>
        <translation>Удалить пресет «%1»?</translation>
    </message>
    <message>
        <source>Enter your device or needed format...</source>
        <translation>Введите устройство или нужный формат...</translation>
    </message>
    <message>
        <source>Search presets</source>
        <translation>Поиск пресетов</translation>
    </message>
    <message>
        <source>Clear search</source>
        <translation>Очистить поиск</translation>
    </message>
    <message>
        <source>Connect your SmartPhone or Tablet to USB and click here to autodetect the best conversion settings for this device.</source>
        <translation>Подключите смартфон или планшет по USB и нажмите здесь, чтобы подобрать лучшие настройки конвертации для этого устройства.</translation>
    </message>
    <message>
        <source>Detect device</source>
        <translation>Определить устройство</translation>
    </message>
    <message>
        <source>Make a preset of your own from the current one</source>
        <translation>Создать свой пресет на основе текущего</translation>
    </message>
    <message>
        <source>New preset</source>
        <translation>Новый пресет</translation>
    </message>
    <message>
        <source>Scroll left</source>
        <translation>Прокрутить влево</translation>
    </message>
    <message>
        <source>Scroll right</source>
        <translation>Прокрутить вправо</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Presets of the group</source>
        <translation>Пресеты группы</translation>
    </message>
    <message>
        <source>Found presets</source>
        <translation>Найденные пресеты</translation>
    </message>
    <message>
        <source>Presets of the group %1</source>
        <translation>Пресеты группы %1</translation>
    </message>
</context>
<context>
    <name>Zelmar::ProgressButton</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Zelmar::SettingsDialog</name>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Конвертация</translation>
    </message>
    <message>
        <source>Acceleration</source>
        <translation>Ускорение</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>Automatically check for &amp;updates</source>
        <translation>Автоматически проверять &amp;обновления</translation>
    </message>
    <message>
        <source>Download updates in the background</source>
        <translation>Загружать обновления в фоновом режиме</translation>
    </message>
    <message>
        <source>We will notify you when the updates are ready to be installed</source>
        <translation>Мы сообщим, когда обновления будут готовы к установке</translation>
    </message>
    <message>
        <source>the developers</source>
        <translation>разработчикам</translation>
    </message>
    <message>
        <source>I give consent to send anonymous usage stats to %1</source>
        <translation>Я согласен отправлять анонимную статистику использования %1</translation>
    </message>
    <message>
        <source>Detect low volume in files</source>
        <translation>Определять низкую громкость файлов</translation>
    </message>
    <message>
        <source>&lt;b&gt;You will be notified if a file is too quiet.&lt;/b&gt;&lt;br&gt;Disabling this option can speed up opening several files at once.</source>
        <translation>&lt;b&gt;Вы получите уведомление, если файл звучит слишком тихо.&lt;/b&gt;&lt;br&gt;Если отключить эту функцию, несколько файлов будут открываться быстрее.</translation>
    </message>
    <message>
        <source>About low volume detection</source>
        <translation>Об определении низкой громкости</translation>
    </message>
    <message>
        <source>Auto-Detect devices, connected to USB</source>
        <translation>Автоматически определять устройства, подключённые по USB</translation>
    </message>
    <message>
        <source>Use software OpenGL</source>
        <translation>Использовать программный OpenGL</translation>
    </message>
    <message>
        <source>Extended logs</source>
        <translation>Расширенные журналы</translation>
    </message>
    <message>
        <source>Show tutorial</source>
        <translation>Показывать обучение</translation>
    </message>
    <message>
        <source>Convert:</source>
        <translation>Конвертация:</translation>
    </message>
    <message>
        <source>Enable &amp;multi-core support</source>
        <translation>Использовать &amp;несколько ядер процессора</translation>
    </message>
    <message>
        <source>Output file name:</source>
        <translation>Имя выходного файла:</translation>
    </message>
    <message>
        <source>Overwrite existing file</source>
        <translation>Заменять существующий файл</translation>
    </message>
    <message>
        <source>Automatically rename files</source>
        <translation>Автоматически переименовывать файлы</translation>
    </message>
    <message>
        <source>After conversion:</source>
        <translation>После конвертации:</translation>
    </message>
    <message>
        <source>Open output folder</source>
        <translation>Открыть папку с результатом</translation>
    </message>
    <message>
        <source>Play notification sound</source>
        <translation>Воспроизводить звуковое уведомление</translation>
    </message>
    <message>
        <source>Enable automatic &amp;deinterlace</source>
        <translation>Включить автоматический &amp;деинтерлейсинг</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Стандартный</translation>
    </message>
    <message>
        <source>Double fps</source>
        <translation>Двойная частота кадров</translation>
    </message>
    <message>
        <source>Enable High Speed &amp;Lossless conversion</source>
        <translation>Включить быструю конвертацию &amp;без потерь</translation>
    </message>
    <message>
        <source>Enable Intel® &amp;hardware acceleration</source>
        <translation>Включить &amp;аппаратное ускорение Intel®</translation>
    </message>
    <message>
        <source>Enable Intel® &amp;software acceleration</source>
        <translation>Включить &amp;программное ускорение Intel®</translation>
    </message>
    <message>
        <source>Enable &amp;AMD acceleration</source>
        <translation>Включить ускорение &amp;AMD</translation>
    </message>
    <message>
        <source>Enable NVIDIA &amp;GPU acceleration</source>
        <translation>Включить ускорение на &amp;GPU NVIDIA</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Подробнее</translation>
    </message>
    <message>
        <source>Current driver not supported.</source>
        <translation>Текущий драйвер не поддерживается.</translation>
    </message>
    <message>
        <source>Learn more...</source>
        <translation>Подробнее...</translation>
    </message>
    <message>
        <source>Your graphics card driver is out of date.&lt;br&gt;This may cause issues with video processing. Please download and install a new driver from the graphics card vendor&apos;s website.&lt;br&gt;</source>
        <translation>Драйвер видеокарты устарел.&lt;br&gt;Из-за этого возможны проблемы при обработке видео. Загрузите и установите новый драйвер с сайта производителя видеокарты.&lt;br&gt;</translation>
    </message>
    <message>
        <source>Download NVIDIA Driver</source>
        <translation>Загрузить драйвер NVIDIA</translation>
    </message>
    <message>
        <source>Driver Outdated</source>
        <translation>Драйвер устарел</translation>
    </message>
</context>
<context>
    <name>Zelmar::StreamsPanel</name>
    <message>
        <source>No audio</source>
        <translation>Без звука</translation>
    </message>
    <message>
        <source>Maximum audio track supported by %1: %2</source>
        <translation>Наибольшее число звуковых дорожек для %1: %2</translation>
    </message>
</context>
<context>
    <name>Zelmar::ToolTipWidget</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>Zelmar::TranscoderMediator</name>
    <message>
        <source>Your own presets could not be read, so only the standard presets are offered. A copy of the damaged file was kept beside it.</source>
        <translation>Не удалось прочитать ваши пресеты, поэтому доступны только стандартные. Копия повреждённого файла сохранена рядом с ним.</translation>
    </message>
    <message>
        <source>Remove all files?</source>
        <translation>Удалить все файлы?</translation>
    </message>
    <message>
        <source>All files will be removed from the list.  Are you sure?</source>
        <translation>Все файлы будут удалены из списка. Вы уверены?</translation>
    </message>
    <message>
        <source>Select files for conversion</source>
        <translation>Выберите файлы для конвертации</translation>
    </message>
    <message>
        <source>Check the files you want to convert.</source>
        <translation>Отметьте файлы, которые нужно конвертировать.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Could not start conversion: unknown error occured. Contact our &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;support team&lt;/a&gt;, please.</source>
        <translation>Не удалось начать конвертацию: неизвестная ошибка. Обратитесь, пожалуйста, в нашу &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>Could not extract subtitles: unknown error occured. Contact our &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;support team&lt;/a&gt;, please.</source>
        <translation>Не удалось извлечь субтитры: неизвестная ошибка. Обратитесь, пожалуйста, в нашу &lt;a href=&quot;%1&quot; style=&quot;%2&quot;&gt;службу поддержки&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>The program can&apos;t start because %1 is missing from your computer. Try reinstalling the program to fix the problem.</source>
        <translation>Программа не может запуститься: на компьютере нет %1. Переустановите программу, чтобы устранить проблему.</translation>
    </message>
</context>
<context>
    <name>Zelmar::Util</name>
    <message>
        <source>B</source>
        <translation>Б</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>КБ</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>ГБ</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>ТБ</translation>
    </message>
    <message>
        <source>%1 bps</source>
        <translation>%1 бит/с</translation>
    </message>
    <message>
        <source>%1 Kbps</source>
        <translation>%1 кбит/с</translation>
    </message>
    <message>
        <source>%1 Mbps</source>
        <translation>%1 Мбит/с</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatchFolder::WatchFolder</name>
    <message>
        <source>Watch Folder stopped</source>
        <translation>Отслеживание папки остановлено</translation>
    </message>
    <message>
        <source>Watch Folder started. Path is %1</source>
        <translation>Отслеживание папки запущено. Путь: %1</translation>
    </message>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
    <message>
        <source>Conversion is completed: %1</source>
        <translation>Конвертация завершена: %1</translation>
    </message>
    <message>
        <source>Conversion success</source>
        <translation>Конвертация выполнена</translation>
    </message>
    <message>
        <source>%1 conversion is successfully completed</source>
        <translation>Конвертация %1 успешно завершена</translation>
    </message>
    <message>
        <source>Conversion is failed: %1</source>
        <translation>Конвертация не удалась: %1</translation>
    </message>
    <message>
        <source>Conversion failed</source>
        <translation>Конвертация не удалась</translation>
    </message>
    <message>
        <source>%1 conversion is failed</source>
        <translation>Конвертация %1 не удалась</translation>
    </message>
    <message>
        <source>Original file is moved after conversion. %1</source>
        <translation>Исходный файл перемещён после конвертации. %1</translation>
    </message>
    <message>
        <source>Original file is deleted after conversion: %1</source>
        <translation>Исходный файл удалён после конвертации: %1</translation>
    </message>
    <message>
        <source>Conversion is failed: %1. %2</source>
        <translation>Конвертация не удалась: %1. %2</translation>
    </message>
    <message>
        <source>Original file is moved to the &quot;Failed&quot; folder: %1</source>
        <translation>Исходный файл перемещён в папку «Failed»: %1</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatchFolder::WatchFolderLog</name>
    <message>
        <source>No file name</source>
        <translation>Не указано имя файла</translation>
    </message>
    <message>
        <source>The log cannot be saved onto itself</source>
        <translation>Журнал нельзя сохранить поверх самого себя</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatchFolderLogViewer</name>
    <message>
        <source>Today</source>
        <translation>Сегодня</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Вчера</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Последние 7 дней</translation>
    </message>
    <message>
        <source>More than a week ago</source>
        <translation>Больше недели назад</translation>
    </message>
    <message>
        <source>Where do you want to save the Log?</source>
        <translation>Куда сохранить журнал?</translation>
    </message>
    <message>
        <source>Text file (*.txt)</source>
        <translation>Текстовый файл (*.txt)</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatchFolderMode</name>
    <message>
        <source>Show Log</source>
        <translation>Показать журнал</translation>
    </message>
    <message>
        <source>Watch Folder Settings</source>
        <translation>Настройки отслеживания папки</translation>
    </message>
    <message>
        <source>Open WatchFolder</source>
        <translation>Открыть отслеживание папки</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>The Watch Folder icon is in the system tray</source>
        <translation>Значок отслеживания папки находится в системном лотке</translation>
    </message>
    <message>
        <source>%1 is already running in Watch Folder mode.</source>
        <translation>%1 уже работает в режиме отслеживания папки.</translation>
    </message>
    <message>
        <source>The log could not be saved to %1: %2</source>
        <translation>Не удалось сохранить журнал в %1: %2</translation>
    </message>
    <message>
        <source>No system tray is available: the window waits minimized in the task bar; restore it to stop Watch Folder</source>
        <translation>Системного лотка нет: окно ждёт свёрнутым на панели задач; разверните его, чтобы остановить отслеживание папки</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatchFolderSettingsDialog</name>
    <message>
        <source>Open watched folder</source>
        <translation>Открыть отслеживаемую папку</translation>
    </message>
    <message>
        <source>Choose folder</source>
        <translation>Выбрать папку</translation>
    </message>
    <message>
        <source>Start Watching</source>
        <translation>Начать отслеживание</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The program in Watch Folder mode will be minimized to tray</source>
        <translation>В режиме отслеживания папки программа будет свёрнута в лоток</translation>
    </message>
    <message>
        <source>View Log</source>
        <translation>Журнал</translation>
    </message>
    <message>
        <source>View Log (%1)</source>
        <translation>Журнал (%1)</translation>
    </message>
    <message>
        <source>Choose the folder to watch with the button on the right, or pick an earlier one here</source>
        <translation>Выберите папку для отслеживания кнопкой справа или одну из прежних здесь</translation>
    </message>
    <message>
        <source>Please, choose the folder to watch</source>
        <translation>Выберите папку для отслеживания</translation>
    </message>
    <message>
        <source>The program in Watch Folder mode will be minimized to the task bar. Restore its window to stop watching</source>
        <translation>В режиме отслеживания папки программа будет свёрнута на панель задач. Разверните её окно, чтобы остановить отслеживание</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatermarkSettingsWidget</name>
    <message>
        <source>Click Browse to add an image file</source>
        <translation>Нажмите «Обзор», чтобы добавить изображение</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Keep aspect ratio</source>
        <translation>Сохранять пропорции</translation>
    </message>
    <message>
        <source>Images (*.BMP *.GIF *.JPG *.JPEG *.PNG *.PBM *.PGM *.PPM *.TIFF *.TIF)</source>
        <translation>Изображения (*.BMP *.GIF *.JPG *.JPEG *.PNG *.PBM *.PGM *.PPM *.TIFF *.TIF)</translation>
    </message>
    <message>
        <source>Invalid watermark image</source>
        <translation>Недопустимое изображение водяного знака</translation>
    </message>
    <message>
        <source>The picture is %1 by %2 pixels: a watermark may have at most %3 million pixels. Please choose a smaller picture.</source>
        <translation>Изображение размером %1 на %2 пикселей: водяной знак может содержать не более %3 млн пикселей. Выберите изображение поменьше.</translation>
    </message>
    <message>
        <source>Image file</source>
        <translation>Файл изображения</translation>
    </message>
    <message>
        <source>The size of this picture cannot be read before it is opened, so it is not used as a watermark. Please save it as PNG or JPEG and choose it again.</source>
        <translation>Размер этого изображения нельзя узнать, не открыв его, поэтому оно не используется как водяной знак. Сохраните его в формате PNG или JPEG и выберите снова.</translation>
    </message>
</context>
<context>
    <name>Zelmar::WatermarkWidget</name>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Подписи</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Изображение</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>All video files</source>
        <translation>Все видеофайлы</translation>
    </message>
    <message>
        <source>All audio files</source>
        <translation>Все аудиофайлы</translation>
    </message>
    <message>
        <source>All image files</source>
        <translation>Все изображения</translation>
    </message>
    <message>
        <source>original</source>
        <translation>как у исходного</translation>
    </message>
    <message>
        <source>custom</source>
        <translation>свой</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Some settings could not be read and were reset to their defaults. The damaged files were kept aside:</source>
        <translation>Некоторые настройки не удалось прочитать, и они сброшены к значениям по умолчанию. Повреждённые файлы сохранены отдельно:</translation>
    </message>
    <message>
        <source>Problems with loading the settings.</source>
        <translation>Не удалось загрузить настройки.</translation>
    </message>
    <message>
        <source>Please reinstall the application.</source>
        <translation>Переустановите приложение.</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
            <numerusform>и ещё %n</numerusform>
        </translation>
    </message>
    <message>
        <source>The program is already running but did not answer, so these files were not added to it:</source>
        <translation>Программа уже запущена, но не ответила, поэтому эти файлы в неё не добавлены:</translation>
    </message>
    <message>
        <source>Add them from its window, or open them again in a moment.</source>
        <translation>Добавьте их из её окна или откройте их снова чуть позже.</translation>
    </message>
    <message>
        <source>Settings cannot be saved, so what is changed now is lost when the program ends. Make sure this is a folder you can write to:</source>
        <translation>Настройки не удаётся сохранить, поэтому всё, что изменено сейчас, пропадёт при выходе из программы. Убедитесь, что это папка, в которую можно писать:</translation>
    </message>
</context>
</TS>
