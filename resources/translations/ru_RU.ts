<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="ru_RU">
<context>
    <name>EffectManager</name>
    <message>
        <source>Other</source>
        <translation>Другие</translation>
    </message>
    <message>
        <source>From folder</source>
        <translation>Из папки</translation>
    </message>
    <message>
        <source>Error: file does not exist or permission denied</source>
        <translation>Ошибка: файл не существует или нет доступа</translation>
    </message>
    <message>
        <source>Invalid JSON file format</source>
        <translation>Неверный формат файла JSON</translation>
    </message>
    <message>
        <source>File format error: root must be an object</source>
        <translation>Ошибка формата файла: корневой элемент должен быть объектом</translation>
    </message>
    <message>
        <source>Effect %1 (%2) cannot be uniquely identified for device %3</source>
        <translation>Эффект %1 (%2) не удаётся однозначно определить для устройства %3</translation>
    </message>
    <message>
        <source>Cannot save an effect list for an incompatible device</source>
        <translation>Невозможно сохранить список эффектов для несовместимого устройства</translation>
    </message>
    <message>
        <source>Error: file not open or not created</source>
        <translation>Ошибка: файл не открыт или не создан</translation>
    </message>
    <message>
        <source>Error writing file: %1</source>
        <translation>Ошибка записи файла: %1</translation>
    </message>
    <message>
        <source>Error saving file: %1</source>
        <translation>Ошибка сохранения файла: %1</translation>
    </message>
    <message>
        <source>File format error: version is not supported</source>
        <translation>Ошибка формата файла: версия не поддерживается</translation>
    </message>
    <message>
        <source>File format error: ZdlVersion not supported</source>
        <translation>Ошибка формата файла: ZdlVersion не поддерживается</translation>
    </message>
    <message>
        <source>File format error: EffectGeneration not supported</source>
        <translation>Ошибка формата файла: EffectGeneration не поддерживается</translation>
    </message>
    <message>
        <source>The file contains a list of generation %1 effects, but the selected device uses generation %2 effects</source>
        <translation>Файл содержит список эффектов поколения %1, а выбранное устройство использует эффекты поколения %2</translation>
    </message>
    <message>
        <source>File format error: invalid Effects section</source>
        <translation>Ошибка формата файла: неверный раздел Effects</translation>
    </message>
    <message>
        <source>File format error: invalid effect entry</source>
        <translation>Ошибка формата файла: неверная запись эффекта</translation>
    </message>
    <message>
        <source>Ambiguous legacy effect name: %1</source>
        <translation>Неоднозначное устаревшее имя эффекта: %1</translation>
    </message>
    <message>
        <source>File format error: unknown or incompatible device: %1</source>
        <translation>Ошибка формата файла: неизвестное или несовместимое устройство: %1</translation>
    </message>
    <message>
        <source>File format error: invalid effect index</source>
        <translation>Ошибка формата файла: неверный индекс эффекта</translation>
    </message>
    <message>
        <source>File format error: duplicate logical effect: %1</source>
        <translation>Ошибка формата файла: повторяющийся эффект: %1</translation>
    </message>
    <message>
        <source>Error reading LST file</source>
        <translation>Ошибка чтения файла LST</translation>
    </message>
</context>
<context>
    <name>EffectModel</name>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Закрепить</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Индекс</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
</context>
<context>
    <name>EffectsReader</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
</context>
<context>
    <name>EffectsWriter</name>
    <message>
        <source>Clearing effects requires a generation 2 device in normal mode</source>
        <translation>Для удаления эффектов нужно устройство второго поколения в обычном режиме</translation>
    </message>
    <message>
        <source>The device is not in normal mode. Writing stopped</source>
        <translation>Устройство не в обычном режиме. Запись остановлена</translation>
    </message>
    <message>
        <source>Invalid FLST_SEQ.ZT2 service section</source>
        <translation>Неверный служебный раздел FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Could not restore FLST_SEQ.ZT2: %1</source>
        <translation>Не удалось восстановить FLST_SEQ.ZT2: %1</translation>
    </message>
    <message>
        <source>FLST_SEQ.ZT2 verification failed</source>
        <translation>Проверка FLST_SEQ.ZT2 не пройдена</translation>
    </message>
    <message>
        <source>Deleting file: %1</source>
        <translation>Удаление файла: %1</translation>
    </message>
    <message>
        <source>Could not delete %1: %2</source>
        <translation>Не удалось удалить %1: %2</translation>
    </message>
    <message>
        <source>File still present after clearing effects: %1</source>
        <translation>Файл остался после удаления эффектов: %1</translation>
    </message>
    <message>
        <source>Effect file %1 has a duplicate file name

Current file: %2

Previous file: %3</source>
        <translation>У файла эффекта %1 повторяется имя файла

Текущий файл: %2

Предыдущий файл: %3</translation>
    </message>
    <message>
        <source>Effect file %1 has a duplicate effect index: %2

Current file: %3

Previous file: %4</source>
        <translation>У файла эффекта %1 повторяется индекс эффекта: %2

Текущий файл: %3

Предыдущий файл: %4</translation>
    </message>
    <message>
        <source>Installed effect group is unknown</source>
        <translation>Группа установленного эффекта неизвестна</translation>
    </message>
    <message>
        <source>Installed effect file name is empty</source>
        <translation>Имя файла установленного эффекта пустое</translation>
    </message>
    <message>
        <source>Effect file %1 has a name that does not fit FLST_SEQ.ZT2 (at most 12 bytes)

Current file: %2</source>
        <translation>Имя файла эффекта %1 не помещается в FLST_SEQ.ZT2 (не более 12 байт)

Текущий файл: %2</translation>
    </message>
    <message>
        <source>Effect file not found</source>
        <translation>Файл эффекта не найден</translation>
    </message>
    <message>
        <source>FLST_SEQ.ZT2, unknown effect: %1</source>
        <translation>FLST_SEQ.ZT2, неизвестный эффект: %1</translation>
    </message>
    <message>
        <source>FLST_SEQ.ZT2 size exceeded</source>
        <translation>Превышен размер FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Total progress: %1 of %2</source>
        <translation>Общий прогресс: %1 из %2</translation>
    </message>
    <message>
        <source>Total progress:</source>
        <translation>Общий прогресс:</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>The installed effects have not been read from the connected device. Read the installed effects first, then write again</source>
        <translation>Установленные эффекты не были прочитаны с подключённого устройства. Сначала прочитайте установленные эффекты, затем повторите запись</translation>
    </message>
    <message>
        <source>Updating FLST_SEQ.ZT2</source>
        <translation>Обновление FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>The previous FLST_SEQ.ZT2 was written back</source>
        <translation>Прежний FLST_SEQ.ZT2 записан обратно</translation>
    </message>
    <message>
        <source>Deleting completed</source>
        <translation>Удаление завершено</translation>
    </message>
    <message>
        <source>Writing completed</source>
        <translation>Запись завершена</translation>
    </message>
    <message>
        <source>Writing file: %1</source>
        <translation>Запись файла: %1</translation>
    </message>
    <message>
        <source>The device's file list could not be read again: %1</source>
        <translation>Не удалось повторно прочитать список файлов устройства: %1</translation>
    </message>
    <message>
        <source>Every planned file is on the device and every file to delete is gone.</source>
        <translation>Все запланированные файлы есть на устройстве, а все файлы для удаления удалены.</translation>
    </message>
    <message>
        <source>Files missing on the device: %1</source>
        <translation>Файлы, которых нет на устройстве: %1</translation>
    </message>
    <message>
        <source>Files left over on the device: %1</source>
        <translation>Файлы, оставшиеся на устройстве: %1</translation>
    </message>
    <message>
        <source>Read the installed effects again to see what the device holds before writing again.</source>
        <translation>Прочитайте установленные эффекты снова, чтобы увидеть содержимое устройства, прежде чем записывать ещё раз.</translation>
    </message>
    <message>
        <source>Invalid installed effect header: %1</source>
        <translation>Неверный заголовок установленного эффекта: %1</translation>
    </message>
    <message>
        <source>Effect file is too small: %1</source>
        <translation>Файл эффекта слишком мал: %1</translation>
    </message>
    <message>
        <source>Effect file count mismatch</source>
        <translation>Не совпадает число файлов эффектов</translation>
    </message>
    <message>
        <source>Invalid device file name: %1</source>
        <translation>Недопустимое имя файла устройства: %1</translation>
    </message>
    <message>
        <source>Effect: %1</source>
        <translation>Эффект: %1</translation>
    </message>
    <message>
        <source>Duplicate file name in write plan: %1</source>
        <translation>Повторяющееся имя файла в плане записи: %1</translation>
    </message>
    <message>
        <source>File %1 already exists on device and is not scheduled for deletion</source>
        <translation>Файл %1 уже есть на устройстве и не запланирован к удалению</translation>
    </message>
    <message>
        <source>Type %1 is not defined for device %2</source>
        <translation>Тип %1 не определён для устройства %2</translation>
    </message>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
    <message>
        <source>Cannot read file: %1 (%2)</source>
        <translation>Не удаётся прочитать файл: %1 (%2)</translation>
    </message>
    <message>
        <source>File size mismatch: %1</source>
        <translation>Не совпадает размер файла: %1</translation>
    </message>
    <message>
        <source>File size (pages) mismatch: %1</source>
        <translation>Не совпадает размер файла (в страницах): %1</translation>
    </message>
    <message>
        <source>Writing effects in update mode is not available in this version</source>
        <translation>Запись эффектов в режиме обновления недоступна в этой версии</translation>
    </message>
</context>
<context>
    <name>FatalErrorWindow</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>Midi</name>
    <message>
        <source>Error opening device port</source>
        <translation>Ошибка открытия порта устройства</translation>
    </message>
    <message>
        <source>Device not found</source>
        <translation>Устройство не найдено</translation>
    </message>
    <message>
        <source>No device record for model number %1</source>
        <translation>Нет описания устройства для модели номер %1</translation>
    </message>
    <message>
        <source>Device check: response timed out</source>
        <translation>Проверка устройства: время ожидания ответа истекло</translation>
    </message>
    <message>
        <source>Device is in an unknown mode</source>
        <translation>Устройство в неизвестном режиме</translation>
    </message>
    <message>
        <source>Error requesting current patch number</source>
        <translation>Ошибка запроса номера текущего патча</translation>
    </message>
    <message>
        <source>Device response timed out</source>
        <translation>Время ожидания ответа устройства истекло</translation>
    </message>
    <message>
        <source>The device cannot hold the file name "%1": a name has 1 to 12 printable ASCII characters other than * and ?</source>
        <translation>Устройство не может хранить файл с именем "%1": имя должно содержать от 1 до 12 печатных символов ASCII, кроме * и ?</translation>
    </message>
    <message>
        <source>No answer from device - Get File List</source>
        <translation>Нет ответа от устройства - получение списка файлов</translation>
    </message>
    <message>
        <source>Invalid Get File Size response</source>
        <translation>Неверный ответ на запрос размера файла</translation>
    </message>
    <message>
        <source>File %1 not found</source>
        <translation>Файл %1 не найден</translation>
    </message>
    <message>
        <source>Reading file</source>
        <translation>Чтение файла</translation>
    </message>
    <message>
        <source>Error reading file %1</source>
        <translation>Ошибка чтения файла %1</translation>
    </message>
    <message>
        <source>Invalid response while reading file %1</source>
        <translation>Неверный ответ при чтении файла %1</translation>
    </message>
    <message>
        <source>Checksum error</source>
        <translation>Ошибка контрольной суммы</translation>
    </message>
    <message>
        <source>Error reading file %1: the device sent %2 of %3 bytes</source>
        <translation>Ошибка чтения файла %1: устройство передало %2 из %3 байт</translation>
    </message>
    <message>
        <source>No answer from device - close File 1</source>
        <translation>Нет ответа от устройства - закрытие файла 1</translation>
    </message>
    <message>
        <source>No answer from device - close File 2</source>
        <translation>Нет ответа от устройства - закрытие файла 2</translation>
    </message>
    <message>
        <source>Deleting file: no response from device</source>
        <translation>Удаление файла: нет ответа от устройства</translation>
    </message>
    <message>
        <source>Error deleting file %1</source>
        <translation>Ошибка удаления файла %1</translation>
    </message>
    <message>
        <source>Writing file, setting file name: device response timed out</source>
        <translation>Запись файла, установка имени файла: время ожидания ответа устройства истекло</translation>
    </message>
    <message>
        <source>Error writing file %1: invalid file name or file already exists</source>
        <translation>Ошибка записи файла %1: неверное имя файла или файл уже существует</translation>
    </message>
    <message>
        <source>Write file</source>
        <translation>Запись файла</translation>
    </message>
    <message>
        <source>Error writing file %1</source>
        <translation>Ошибка записи файла %1</translation>
    </message>
    <message>
        <source>Write error: bad packet</source>
        <translation>Ошибка записи: неверный пакет</translation>
    </message>
    <message>
        <source>Not a local folder: %1</source>
        <translation>Не локальная папка: %1</translation>
    </message>
    <message>
        <source>The file name %1 would leave the chosen folder</source>
        <translation>Имя файла %1 выходит за пределы выбранной папки</translation>
    </message>
    <message>
        <source>Error writing local file %1: %2</source>
        <translation>Ошибка записи локального файла %1: %2</translation>
    </message>
    <message>
        <source>Erasing flash memory: device response timed out</source>
        <translation>Стирание флеш-памяти: время ожидания ответа устройства истекло</translation>
    </message>
    <message>
        <source>Error erasing flash memory</source>
        <translation>Ошибка стирания флеш-памяти</translation>
    </message>
    <message>
        <source>Data transfer: device response timed out</source>
        <translation>Передача данных: время ожидания ответа устройства истекло</translation>
    </message>
    <message>
        <source>Write error</source>
        <translation>Ошибка записи</translation>
    </message>
    <message>
        <source>Starting data transfer</source>
        <translation>Начало передачи данных</translation>
    </message>
    <message>
        <source>Data transfer</source>
        <translation>Передача данных</translation>
    </message>
    <message>
        <source>Starting data transfer - </source>
        <translation>Начало передачи данных - </translation>
    </message>
    <message>
        <source>Data transfer - </source>
        <translation>Передача данных - </translation>
    </message>
    <message>
        <source>Start changing firmware</source>
        <translation>Начало смены прошивки</translation>
    </message>
    <message>
        <source>Error opening Main_Info.bin from resources</source>
        <translation>Ошибка открытия Main_Info.bin из ресурсов</translation>
    </message>
    <message>
        <source>Erasing flash memory for Main_Info.bin</source>
        <translation>Стирание флеш-памяти для Main_Info.bin</translation>
    </message>
    <message>
        <source>Error opening Main.bin from resources</source>
        <translation>Ошибка открытия Main.bin из ресурсов</translation>
    </message>
    <message>
        <source>Erasing flash memory for Main.bin</source>
        <translation>Стирание флеш-памяти для Main.bin</translation>
    </message>
    <message>
        <source>Error opening Preset.bin from resources</source>
        <translation>Ошибка открытия Preset.bin из ресурсов</translation>
    </message>
    <message>
        <source>Erasing flash memory for Preset.bin</source>
        <translation>Стирание флеш-памяти для Preset.bin</translation>
    </message>
    <message>
        <source>%1 from resources does not fit its flash area</source>
        <translation>%1 из ресурсов не помещается в свою область флеш-памяти</translation>
    </message>
    <message>
        <source>Firmware change completed</source>
        <translation>Смена прошивки завершена</translation>
    </message>
    <message>
        <source>Error opening file %1</source>
        <translation>Ошибка открытия файла %1</translation>
    </message>
    <message>
        <source>Start writing FS</source>
        <translation>Начало записи файловой системы</translation>
    </message>
    <message>
        <source>FS file size too small</source>
        <translation>Размер файла файловой системы слишком мал</translation>
    </message>
    <message>
        <source>FS file size too large</source>
        <translation>Размер файла файловой системы слишком велик</translation>
    </message>
    <message>
        <source>Erasing flash memory for FS.bin</source>
        <translation>Стирание флеш-памяти для FS.bin</translation>
    </message>
    <message>
        <source>File system image writing completed</source>
        <translation>Запись образа файловой системы завершена</translation>
    </message>
    <message>
        <source>The file system area of this model is unknown</source>
        <translation>Область файловой системы этой модели неизвестна</translation>
    </message>
    <message>
        <source>FS file is larger than the file system area of %1</source>
        <translation>Файл файловой системы больше области файловой системы %1</translation>
    </message>
    <message>
        <source>Start writing FW</source>
        <translation>Начало записи прошивки</translation>
    </message>
    <message>
        <source>FW file size too small</source>
        <translation>Размер файла прошивки слишком мал</translation>
    </message>
    <message>
        <source>FW file size too large</source>
        <translation>Размер файла прошивки слишком велик</translation>
    </message>
    <message>
        <source>Erasing flash memory for FW</source>
        <translation>Стирание флеш-памяти для прошивки</translation>
    </message>
    <message>
        <source>Firmware writing completed</source>
        <translation>Запись прошивки завершена</translation>
    </message>
    <message>
        <source>Completed, restart your device</source>
        <translation>Готово, перезапустите устройство</translation>
    </message>
    <message>
        <source>Error exiting firmware update mode</source>
        <translation>Ошибка выхода из режима обновления прошивки</translation>
    </message>
    <message>
        <source>Completed. Restart your device and perform a factory reset</source>
        <translation>Готово. Перезапустите устройство и выполните сброс к заводским настройкам</translation>
    </message>
    <message>
        <source>Completed, reboot your device</source>
        <translation>Готово, перезагрузите устройство</translation>
    </message>
    <message>
        <source>Error completing file system write</source>
        <translation>Ошибка завершения записи файловой системы</translation>
    </message>
    <message>
        <source>Error completing firmware write</source>
        <translation>Ошибка завершения записи прошивки</translation>
    </message>
    <message>
        <source>Invalid FLST_SEQ.ZT2 section structure</source>
        <translation>Неверная структура разделов FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Start importing installed effects</source>
        <translation>Начало импорта установленных эффектов</translation>
    </message>
    <message>
        <source>Invalid patch data response</source>
        <translation>Неверный ответ с данными патча</translation>
    </message>
    <message>
        <source>Import installed effects</source>
        <translation>Импорт установленных эффектов</translation>
    </message>
    <message>
        <source>Import of installed effects completed</source>
        <translation>Импорт установленных эффектов завершён</translation>
    </message>
    <message>
        <source>Reading the file list</source>
        <translation>Чтение списка файлов</translation>
    </message>
    <message>
        <source>File list and file size list lengths do not match</source>
        <translation>Длины списка файлов и списка размеров файлов не совпадают</translation>
    </message>
    <message>
        <source>Reading FLST_SEQ.ZT2</source>
        <translation>Чтение FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Invalid FLST_SEQ.ZT2 size</source>
        <translation>Неверный размер FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Parsing FLST_SEQ.ZT2</source>
        <translation>Разбор FLST_SEQ.ZT2</translation>
    </message>
    <message>
        <source>Reading installed effect headers</source>
        <translation>Чтение заголовков установленных эффектов</translation>
    </message>
    <message>
        <source>Checking file system</source>
        <translation>Проверка файловой системы</translation>
    </message>
    <message>
        <source>Checking installed effects</source>
        <translation>Проверка установленных эффектов</translation>
    </message>
    <message>
        <source>The effect list is not available</source>
        <translation>Список эффектов недоступен</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Files not found: %1. Reinstall the application</source>
        <translation>Файлы не найдены: %1. Переустановите приложение</translation>
    </message>
</context>
<context>
    <name>ThreadManager</name>
    <message>
        <source>Timeout expired</source>
        <translation>Время ожидания истекло</translation>
    </message>
    <message>
        <source>Device is busy</source>
        <translation>Устройство занято</translation>
    </message>
    <message>
        <source>FS writing already in progress</source>
        <translation>Запись ФС уже выполняется</translation>
    </message>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>This operation is not available in this version</source>
        <translation>Эта операция недоступна в данной версии</translation>
    </message>
</context>
<context>
    <name>Updater</name>
    <message>
        <source>URL is empty</source>
        <translation>URL пуст</translation>
    </message>
    <message>
        <source>Download error: code - %1</source>
        <translation>Ошибка загрузки: код - %1</translation>
    </message>
    <message>
        <source>Download error: hash mismatch</source>
        <translation>Ошибка загрузки: контрольная сумма не совпадает</translation>
    </message>
    <message>
        <source>Download error: the setup file cannot be written</source>
        <translation>Ошибка загрузки: не удаётся записать файл установки</translation>
    </message>
    <message>
        <source>Download completed</source>
        <translation>Загрузка завершена</translation>
    </message>
    <message>
        <source>Download canceled</source>
        <translation>Загрузка отменена</translation>
    </message>
</context>
<context>
    <name>AppDialog</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Don't save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>BottomToolBar</name>
    <message>
        <source>Effects/FS: %1/%2 pages</source>
        <translation>Эффекты/ФС: %1/%2 стр.</translation>
    </message>
    <message>
        <source>Effects/pages: add %1/%2; delete %3/%4; update %5, pages freed: %6</source>
        <translation>Эффекты/страницы: добавить %1/%2; удалить %3/%4; обновить %5, освободится страниц: %6</translation>
    </message>
    <message>
        <source>File:  *</source>
        <translation>Файл:  *</translation>
    </message>
    <message>
        <source>File:  </source>
        <translation>Файл:  </translation>
    </message>
    <message>
        <source>untitled</source>
        <translation>без имени</translation>
    </message>
    <message>
        <source>Grouped icons (%1)</source>
        <translation>Значки по группам (%1)</translation>
    </message>
    <message>
        <source>Icons (%1)</source>
        <translation>Значки (%1)</translation>
    </message>
    <message>
        <source>Table (%1)</source>
        <translation>Таблица (%1)</translation>
    </message>
    <message>
        <source>Scale (%1, %2, Ctrl + mouse wheel)</source>
        <translation>Масштаб (%1, %2, Ctrl + колесо мыши)</translation>
    </message>
</context>
<context>
    <name>ButtonsAllNone</name>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Select all filters</source>
        <translation>Выбрать все фильтры</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ничего</translation>
    </message>
    <message>
        <source>Deselect all filters</source>
        <translation>Снять все фильтры</translation>
    </message>
</context>
<context>
    <name>CheckerSave</name>
    <message>
        <source>Save file</source>
        <translation>Сохранение файла</translation>
    </message>
    <message>
        <source>File name: </source>
        <translation>Имя файла: </translation>
    </message>
    <message>
        <source>Effects generation: %1</source>
        <translation>Поколение эффектов: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Close the program?</source>
        <translation>Закрыть программу?</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
</context>
<context>
    <name>EffectCard</name>
    <message>
        <source>Lock/Unlock</source>
        <translation>Заблокировать/разблокировать</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Version: %1, available version: %2</source>
        <translation>Версия: %1, доступна версия: %2</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Версия: %1</translation>
    </message>
    <message>
        <source>S: </source>
        <translation>Р: </translation>
    </message>
    <message>
        <source>Size (pages): %1, available: %2</source>
        <translation>Размер (страниц): %1, доступно: %2</translation>
    </message>
    <message>
        <source>Size (pages): %1</source>
        <translation>Размер (страниц): %1</translation>
    </message>
</context>
<context>
    <name>EffectProperty</name>
    <message>
        <source>%1 properties:</source>
        <translation>Свойства %1:</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Тип:</translation>
    </message>
    <message>
        <source>From devices:</source>
        <translation>Из устройств:</translation>
    </message>
    <message>
        <source>Nonstandard effect</source>
        <translation>Нестандартный эффект</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Описание:</translation>
    </message>
</context>
<context>
    <name>EffectsGroupByTypeView</name>
    <message>
        <source>Select all effects in group</source>
        <translation>Выбрать все эффекты группы</translation>
    </message>
    <message>
        <source>Deselect all effects in group</source>
        <translation>Снять выбор с эффектов группы</translation>
    </message>
    <message>
        <source>Lock all effects in group</source>
        <translation>Заблокировать все эффекты группы</translation>
    </message>
    <message>
        <source>Unlock all effects in group</source>
        <translation>Разблокировать все эффекты группы</translation>
    </message>
</context>
<context>
    <name>EffectsTopToolBar</name>
    <message>
        <source>Delete all</source>
        <translation>Удалить все</translation>
    </message>
</context>
<context>
    <name>FilterSwitch</name>
    <message>
        <source>Other</source>
        <translation>Другие</translation>
    </message>
</context>
<context>
    <name>Filters</name>
    <message>
        <source>Effect types:</source>
        <translation>Типы эффектов:</translation>
    </message>
    <message>
        <source>Effects from devices:</source>
        <translation>Эффекты из устройств:</translation>
    </message>
    <message>
        <source>Effects:</source>
        <translation>Эффекты:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Select all visible effects (%1)</source>
        <translation>Выбрать все видимые эффекты (%1)</translation>
    </message>
    <message>
        <source>Deselect all</source>
        <translation>Снять выбор</translation>
    </message>
    <message>
        <source>Deselect all visible effects (%1)</source>
        <translation>Снять выбор со всех видимых эффектов (%1)</translation>
    </message>
</context>
<context>
    <name>NoDataText</name>
    <message>
        <source>No data to display. Check the filters</source>
        <translation>Нет данных для отображения. Проверьте фильтры</translation>
    </message>
</context>
<context>
    <name>ProgressDialogFrame</name>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
    </message>
</context>
<context>
    <name>ReadAllPatchesProgressWindow</name>
    <message>
        <source>Patch reading progress</source>
        <translation>Ход чтения патчей</translation>
    </message>
</context>
<context>
    <name>ReadProgressWindow</name>
    <message>
        <source>Import progress</source>
        <translation>Ход импорта</translation>
    </message>
</context>
<context>
    <name>SideToolBar</name>
    <message>
        <source>Effects</source>
        <translation>Эффекты</translation>
    </message>
    <message>
        <source>Firmware change</source>
        <translation>Смена прошивки</translation>
    </message>
    <message>
        <source>Experimental functions</source>
        <translation>Экспериментальные функции</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Update the program</source>
        <translation>Обновить программу</translation>
    </message>
</context>
<context>
    <name>TopToolBar</name>
    <message>
        <source>Connected</source>
        <translation>Подключено</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Не подключено</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Открыть файл журнала</translation>
    </message>
    <message>
        <source>Donate</source>
        <translation>Поддержать</translation>
    </message>
</context>
<context>
    <name>WriteDoubleProgressWindow</name>
    <message>
        <source>Writing progress</source>
        <translation>Ход записи</translation>
    </message>
</context>
<context>
    <name>WriteProgressWindow</name>
    <message>
        <source>Writing progress</source>
        <translation>Ход записи</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>A device operation is running. Close the program after it has ended.</source>
        <translation>Выполняется операция с устройством. Закройте программу после её завершения.</translation>
    </message>
    <message>
        <source>Save the effect list before exiting the program?</source>
        <translation>Сохранить список эффектов перед выходом из программы?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Критическая ошибка</translation>
    </message>
</context>
<context>
    <name>saveFunctions</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Error loading effects list file: %1</source>
        <translation>Ошибка загрузки файла списка эффектов: %1</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Сохранение файла</translation>
    </message>
    <message>
        <source>Save changes to the file?</source>
        <translation>Сохранить изменения в файл?</translation>
    </message>
    <message>
        <source>Save changes to file "%1"?</source>
        <translation>Сохранить изменения в файл «%1»?</translation>
    </message>
</context>
</TS>