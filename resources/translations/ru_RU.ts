<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutContacts</name>
    <message>
        <source>Website:</source>
        <translation>Сайт:</translation>
    </message>
    <message>
        <source>E-mail:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Telegram:</source>
        <translation>Telegram:</translation>
    </message>
    <message>
        <source>Vkontakte:</source>
        <translation>ВКонтакте:</translation>
    </message>
</context>
<context>
    <name>AboutCredits</name>
    <message>
        <source>Libraries used:</source>
        <translation>Используемые библиотеки:</translation>
    </message>
    <message>
        <source>Licence: %1</source>
        <translation>Лицензия: %1</translation>
    </message>
</context>
<context>
    <name>AboutFrame</name>
    <message>
        <source>Version: %1</source>
        <translation>Версия: %1</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>Проверка обновлений...</translation>
    </message>
    <message>
        <source>No updates available</source>
        <translation>Обновлений нет</translation>
    </message>
    <message>
        <source>Install new version: %1</source>
        <translation>Установить новую версию: %1</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Program for managing the list of effects in pedals and effects processors for guitars and basses:
Zoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,
G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n, MS-50G+, MS-60B+, MS-70CDR+.

You can install any effect from these devices on any of them. Only the effects are installed;
the firmware remains unchanged, making the process safe (the device will continue to work if the transfer is interrupted).</source>
        <translation>Программа для управления списком эффектов в педалях и процессорах эффектов для гитар и бас-гитар:
Zoom MS-50G, MS-60B, MS-70CDR, G1on, G1Xon, B1on, B1Xon, G1on-AK, G1Xon-K,
G1 Four, G1X Four, B1 Four, B1X Four, A1 Four, A1X Four, G3n, G3Xn, B3n, G5n, MS-50G+, MS-60B+, MS-70CDR+.

Любой эффект этих устройств можно установить на любое из них. Устанавливаются только эффекты;
прошивка остаётся без изменений, поэтому процесс безопасен (устройство продолжит работать, если передача прервётся).</translation>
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
        <source>Don&apos;t save</source>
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
    <name>DeviceModeDialog</name>
    <message>
        <source>Restart the device in firmware update mode:</source>
        <translation>Перезапустите устройство в режиме обновления прошивки:</translation>
    </message>
    <message>
        <source>Restart the device in normal mode:</source>
        <translation>Перезапустите устройство в обычном режиме:</translation>
    </message>
    <message>
        <source>- without pressing any buttons, connect the device to the computer using a USB cable</source>
        <translation>- не нажимая никаких кнопок, подключите устройство к компьютеру кабелем USB</translation>
    </message>
    <message>
        <source>- while holding down the up and down buttons, connect the device to the computer using the USB cable</source>
        <translation>- удерживая кнопки вверх и вниз, подключите устройство к компьютеру кабелем USB</translation>
    </message>
    <message>
        <source>- while holding down both footswitches, connect the device to the computer using the USB cable</source>
        <translation>- удерживая оба футсвича, подключите устройство к компьютеру кабелем USB</translation>
    </message>
    <message>
        <source>- connect the device to the computer using the USB cable; while holding down both footswitches FS1 and FS2, set the POWER switch to ON</source>
        <translation>- подключите устройство к компьютеру кабелем USB; удерживая оба футсвича FS1 и FS2, переведите выключатель POWER в положение ON</translation>
    </message>
    <message>
        <source>Change device mode</source>
        <translation>Смена режима устройства</translation>
    </message>
    <message>
        <source>- turn off the device</source>
        <translation>- выключите устройство</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ок</translation>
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
    <name>EffectFolderGroup</name>
    <message>
        <source>Reading effects from a folder will be enabled after restarting the program</source>
        <translation>Чтение эффектов из папки будет включено после перезапуска программы</translation>
    </message>
    <message>
        <source>Prefer effects from the folder when reading from the device:</source>
        <translation>Предпочитать эффекты из папки при чтении с устройства:</translation>
    </message>
    <message>
        <source>The changes will take effect after restarting the program</source>
        <translation>Изменения вступят в силу после перезапуска программы</translation>
    </message>
    <message>
        <source>Icon source priority:</source>
        <translation>Приоритет источника иконок:</translation>
    </message>
    <message>
        <source>Replace 0xC index:</source>
        <translation>Заменять индекс 0xC:</translation>
    </message>
</context>
<context>
    <name>EffectListFile</name>
    <message>
        <source>FLST_SEQ.ZT2 is damaged: use &quot;Delete all&quot;, then write the effect list again.</source>
        <translation>Файл FLST_SEQ.ZT2 повреждён: выполните «Удалить все», затем запишите список эффектов снова.</translation>
    </message>
</context>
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
    <name>EffectsDeviceActions</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Device not connected</source>
        <translation>Устройство не подключено</translation>
    </message>
    <message>
        <source>No effect selected</source>
        <translation>Не выбрано ни одного эффекта</translation>
    </message>
    <message>
        <source>The memory size of the device is unknown. Import the list of installed effects from the device and try again.</source>
        <translation>Объём памяти устройства неизвестен. Импортируйте список установленных эффектов с устройства и повторите попытку.</translation>
    </message>
    <message>
        <source>Memory size exceeded</source>
        <translation>Превышен объём памяти</translation>
    </message>
    <message>
        <source>The list of effects has not been changed</source>
        <translation>Список эффектов не изменён</translation>
    </message>
    <message>
        <source>File limit exceeded</source>
        <translation>Превышено число файлов</translation>
    </message>
    <message>
        <source>All effects will be deleted from the device. Continue?</source>
        <translation>Все эффекты будут удалены с устройства. Продолжить?</translation>
    </message>
    <message>
        <source>Save the effect list before importing installed effects?</source>
        <translation>Сохранить список эффектов перед импортом установленных эффектов?</translation>
    </message>
</context>
<context>
    <name>EffectsFileActions</name>
    <message>
        <source>Save the effect list before opening another file?</source>
        <translation>Сохранить список эффектов перед открытием другого файла?</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Kelvara, effects list (*.kva *.lst)</source>
        <translation>Kelvara, список эффектов (*.kva *.lst)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Kelvara, effects list (*.kva)</source>
        <translation>Kelvara, список эффектов (*.kva)</translation>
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
    <name>EffectsReader</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
</context>
<context>
    <name>EffectsTopToolBar</name>
    <message>
        <source>Delete all</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>New (%1)</source>
        <translation>Новый (%1)</translation>
    </message>
    <message>
        <source>Open (%1)</source>
        <translation>Открыть (%1)</translation>
    </message>
    <message>
        <source>Save (%1)</source>
        <translation>Сохранить (%1)</translation>
    </message>
    <message>
        <source>Save as (%1)</source>
        <translation>Сохранить как (%1)</translation>
    </message>
    <message>
        <source>Import list of installed effects from device (%1)</source>
        <translation>Импортировать список установленных эффектов с устройства (%1)</translation>
    </message>
    <message>
        <source>Write effects to device (%1)</source>
        <translation>Записать эффекты в устройство (%1)</translation>
    </message>
    <message>
        <source>Memory usage: </source>
        <translation>Использование памяти: </translation>
    </message>
    <message>
        <source>Selected: %1 of %2</source>
        <translation>Выбрано: %1 из %2</translation>
    </message>
    <message>
        <source>Files: %1 of %2</source>
        <translation>Файлов: %1 из %2</translation>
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
        <source>The device&apos;s file list could not be read again: %1</source>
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
        <source>File name %1 does not fit a directory entry of the file system (at most 12 bytes)</source>
        <translation>Имя файла %1 не помещается в запись каталога файловой системы (не более 12 байт)</translation>
    </message>
    <message>
        <source>The file system layout of %1 is unknown</source>
        <translation>Устройство файловой системы %1 неизвестно</translation>
    </message>
    <message>
        <source>Too many files for the file system directory: %1 (at most %2)</source>
        <translation>Слишком много файлов для каталога файловой системы: %1 (не более %2)</translation>
    </message>
    <message>
        <source>FLST_SEQ.ZDT size exceeded: %1 records for %2 places</source>
        <translation>Превышен размер FLST_SEQ.ZDT: %1 записей на %2 мест</translation>
    </message>
    <message>
        <source>Common file %1 not found</source>
        <translation>Общий файл %1 не найден</translation>
    </message>
    <message>
        <source>FS.bin size is greater than the maximum</source>
        <translation>Размер FS.bin больше максимального</translation>
    </message>
    <message>
        <source>FS.bin size mismatch</source>
        <translation>Не совпадает размер FS.bin</translation>
    </message>
    <message>
        <source>Erasing flash memory</source>
        <translation>Стирание флеш-памяти</translation>
    </message>
</context>
<context>
    <name>Experimental</name>
    <message>
        <source>Cannot open file: %1</source>
        <translation>Не удаётся открыть файл: %1</translation>
    </message>
    <message>
        <source>The file %1 already exists and was not replaced</source>
        <translation>Файл %1 уже существует и не был заменён</translation>
    </message>
    <message>
        <source>The file system size of this model is unknown</source>
        <translation>Размер файловой системы этой модели неизвестен</translation>
    </message>
    <message>
        <source>The file of %1 bytes is larger than the whole file system of %2 (%3 bytes)</source>
        <translation>Файл размером %1 байт больше всей файловой системы %2 (%3 байт)</translation>
    </message>
</context>
<context>
    <name>ExperimentalFrame</name>
    <message>
        <source>Select download folder</source>
        <translation>Выберите папку для загрузки</translation>
    </message>
    <message>
        <source>Replace file</source>
        <translation>Замена файла</translation>
    </message>
    <message>
        <source>The file %1 already exists.
Replace it with the file %2 of the device?</source>
        <translation>Файл %1 уже существует.
Заменить его файлом %2 с устройства?</translation>
    </message>
    <message>
        <source>Select file to upload</source>
        <translation>Выберите файл для записи</translation>
    </message>
    <message>
        <source>Zoom effect files version 2 (*.zd2 *.ZD2 *.Zd2 *.zD2)</source>
        <translation>Файлы эффектов Zoom версии 2 (*.zd2 *.ZD2 *.Zd2 *.zD2)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Open MIDI port</source>
        <translation>Открыть MIDI-порт</translation>
    </message>
    <message>
        <source>Close MIDI port</source>
        <translation>Закрыть MIDI-порт</translation>
    </message>
    <message>
        <source>Get FS size</source>
        <translation>Размер ФС</translation>
    </message>
    <message>
        <source>Get file list</source>
        <translation>Список файлов</translation>
    </message>
    <message>
        <source>Get file info</source>
        <translation>Сведения о файле</translation>
    </message>
    <message>
        <source>Download file</source>
        <translation>Скачать файл</translation>
    </message>
    <message>
        <source>Upload file</source>
        <translation>Записать файл</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Result:</source>
        <translation>Результат:</translation>
    </message>
    <message>
        <source>Clear result</source>
        <translation>Очистить результат</translation>
    </message>
</context>
<context>
    <name>ExperimentalTopToolBar</name>
    <message>
        <source>Write file system image from file</source>
        <translation>Записать образ файловой системы из файла</translation>
    </message>
    <message>
        <source>Write firmware from file</source>
        <translation>Записать прошивку из файла</translation>
    </message>
    <message>
        <source>Open FW binary file</source>
        <translation>Открыть двоичный файл прошивки</translation>
    </message>
    <message>
        <source>Write firmware with bootloader from file</source>
        <translation>Записать прошивку с загрузчиком из файла</translation>
    </message>
    <message>
        <source>Open firmware file with bootloader</source>
        <translation>Открыть файл прошивки с загрузчиком</translation>
    </message>
    <message>
        <source>Open FS binary file</source>
        <translation>Открыть двоичный файл ФС</translation>
    </message>
    <message>
        <source>Binary files (*.bin)</source>
        <translation>Двоичные файлы (*.bin)</translation>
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
    <name>FirmwareFrame</name>
    <message>
        <source>Device not connected</source>
        <translation>Устройство не подключено</translation>
    </message>
    <message>
        <source>Firmware change</source>
        <translation>Смена прошивки</translation>
    </message>
    <message>
        <source>The firmware of the connected device will be replaced by the firmware %1.
Continue?</source>
        <translation>Прошивка подключённого устройства будет заменена прошивкой %1.
Продолжить?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Firmware change is not supported for this device model</source>
        <translation>Смена прошивки не поддерживается для этой модели устройства</translation>
    </message>
    <message>
        <source>Change firmware to:</source>
        <translation>Сменить прошивку на:</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>Warning!</source>
        <translation>Внимание!</translation>
    </message>
    <message>
        <source>When changing the firmware, only the Main and Preset sections are overwritten.
The Boot section remains unchanged, minimizing the risk of device failure.
The effect list remains unchanged, but presets are not guaranteed to work.

Make sure the USB cables and ports on your computer and device are working properly.
If an error occurs, use the original firmware update utility to update the firmware.</source>
        <translation>При смене прошивки перезаписываются только разделы Main и Preset.
Раздел Boot остаётся без изменений, что сводит к минимуму риск выхода устройства из строя.
Список эффектов остаётся без изменений, но работа пресетов не гарантируется.

Убедитесь, что кабели и порты USB компьютера и устройства исправны.
Если произойдёт ошибка, обновите прошивку оригинальной утилитой обновления.</translation>
    </message>
    <message>
        <source>After changing the firmware, a factory reset is recommended to ensure correct operation:</source>
        <translation>После смены прошивки для правильной работы рекомендуется сброс к заводским настройкам:</translation>
    </message>
</context>
<context>
    <name>FolderRow</name>
    <message>
        <source>Folder not selected</source>
        <translation>Папка не выбрана</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
</context>
<context>
    <name>FsWriter</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
</context>
<context>
    <name>FwChanger</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
</context>
<context>
    <name>FwWriter</name>
    <message>
        <source>Preparation</source>
        <translation>Подготовка</translation>
    </message>
</context>
<context>
    <name>ImageWriter</name>
    <message>
        <source>Device not connected</source>
        <translation>Устройство не подключено</translation>
    </message>
    <message>
        <source>Write file system image</source>
        <translation>Запись образа файловой системы</translation>
    </message>
    <message>
        <source>The file system of the device will be erased and replaced by the image %1.
Continue?</source>
        <translation>Файловая система устройства будет стёрта и заменена образом %1.
Продолжить?</translation>
    </message>
    <message>
        <source>No supported for this device</source>
        <translation>Не поддерживается для этого устройства</translation>
    </message>
    <message>
        <source>The firmware of the device, with its boot loader, will be erased and overwritten from offset 0 to %1 by %2.
If the writing fails or the image is wrong, the device may not start again, even in firmware update mode.
Continue?</source>
        <translation>Прошивка устройства вместе с загрузчиком будет стёрта и перезаписана с адреса 0 до %1 файлом %2.
Если запись прервётся или образ неверен, устройство может больше не запуститься, даже в режиме обновления прошивки.
Продолжить?</translation>
    </message>
    <message>
        <source>The firmware of the device will be erased and overwritten from offset 0x%1 to %2 by %3.
Continue?</source>
        <translation>Прошивка устройства будет стёрта и перезаписана с адреса 0x%1 до %2 файлом %3.
Продолжить?</translation>
    </message>
    <message>
        <source>Write firmware</source>
        <translation>Запись прошивки</translation>
    </message>
</context>
<context>
    <name>Midi</name>
    <message>
        <source>Error opening device port</source>
        <translation>Ошибка открытия порта устройства</translation>
    </message>
    <message>
        <source>The firmware image would be erased and written from 0x%1 to 0x%2, past the start of the file system of %3 at 0x%4</source>
        <translation>Образ прошивки был бы стёрт и записан с 0x%1 до 0x%2, за началом файловой системы %3 по адресу 0x%4</translation>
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
        <source>The device cannot hold the file name &quot;%1&quot;: a name has 1 to 12 printable ASCII characters other than * and ?</source>
        <translation>Устройство не может хранить файл с именем &quot;%1&quot;: имя должно содержать от 1 до 12 печатных символов ASCII, кроме * и ?</translation>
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
        <source>Error reading file %1: the device refused to open it, also after closing the file it held open (status %2)</source>
        <translation>Ошибка чтения файла %1: устройство отказалось открыть его, даже после закрытия файла, который оно держало открытым (статус %2)</translation>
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
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 не является обычным файлом</translation>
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
    <name>QObject</name>
    <message>
        <source>Files not found: %1. Reinstall the application</source>
        <translation>Файлы не найдены: %1. Переустановите приложение</translation>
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
    <name>SettingsFrame</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Interface:</source>
        <translation>Интерфейс:</translation>
    </message>
    <message>
        <source>Theme:</source>
        <translation>Тема:</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
    <message>
        <source>Effect icon contrast:</source>
        <translation>Контраст иконок эффектов:</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкий</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Средний</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокий</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Язык:</translation>
    </message>
    <message>
        <source>Misc:</source>
        <translation>Разное:</translation>
    </message>
    <message>
        <source>Write shrinked effects:</source>
        <translation>Записывать сжатые эффекты:</translation>
    </message>
    <message>
        <source>Check for newer effect versions:</source>
        <translation>Проверять новые версии эффектов:</translation>
    </message>
    <message>
        <source>Check for smaller effects:</source>
        <translation>Проверять эффекты меньшего размера:</translation>
    </message>
    <message>
        <source>Check for program updates on startup:</source>
        <translation>Проверять обновления программы при запуске:</translation>
    </message>
    <message>
        <source>Display effects on 2 screens (for G3n, G3Xn, B3n, and G5n):</source>
        <translation>Показывать эффекты на 2 экранах (для G3n, G3Xn, B3n и G5n):</translation>
    </message>
    <message>
        <source>Enable debug logging:</source>
        <translation>Включить журнал отладки:</translation>
    </message>
    <message>
        <source>Debug logging will take effect after restarting the program</source>
        <translation>Журнал отладки заработает после перезапуска программы</translation>
    </message>
    <message>
        <source>Write drum samples:</source>
        <translation>Записывать сэмплы барабанов:</translation>
    </message>
    <message>
        <source>Load the last effect list on startup:</source>
        <translation>Загружать последний список эффектов при запуске:</translation>
    </message>
    <message>
        <source>Effect list changes:</source>
        <translation>Изменения списка эффектов:</translation>
    </message>
    <message>
        <source>Autosave</source>
        <translation>Сохранять автоматически</translation>
    </message>
    <message>
        <source>Ask whether to save</source>
        <translation>Спрашивать о сохранении</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>Не сохранять</translation>
    </message>
    <message>
        <source>Show effect index:</source>
        <translation>Показывать индекс эффекта:</translation>
    </message>
    <message>
        <source>Change duplicate effect indexes:</source>
        <translation>Менять повторяющиеся индексы эффектов:</translation>
    </message>
    <message>
        <source>Read effects from folder:</source>
        <translation>Чтение эффектов из папки:</translation>
    </message>
    <message>
        <source>Read ZDL effects:</source>
        <translation>Читать эффекты ZDL:</translation>
    </message>
    <message>
        <source>ZDL effects folder:</source>
        <translation>Папка эффектов ZDL:</translation>
    </message>
    <message>
        <source>Icon file -&gt; Effect file icon</source>
        <translation>Файл иконки -&gt; Иконка файла эффекта</translation>
    </message>
    <message>
        <source>Effect file icon -&gt; Icon file</source>
        <translation>Иконка файла эффекта -&gt; Файл иконки</translation>
    </message>
    <message>
        <source>Icon file only</source>
        <translation>Только файл иконки</translation>
    </message>
    <message>
        <source>Effect file icon only</source>
        <translation>Только иконка файла эффекта</translation>
    </message>
    <message>
        <source>Read ZD2 effects:</source>
        <translation>Читать эффекты ZD2:</translation>
    </message>
    <message>
        <source>ZD2 effects folder:</source>
        <translation>Папка эффектов ZD2:</translation>
    </message>
    <message>
        <source>Icon file -&gt; Header icon -&gt; Effect file icon</source>
        <translation>Файл иконки -&gt; Иконка заголовка -&gt; Иконка файла эффекта</translation>
    </message>
    <message>
        <source>Icon file -&gt; Effect file icon -&gt; Header icon</source>
        <translation>Файл иконки -&gt; Иконка файла эффекта -&gt; Иконка заголовка</translation>
    </message>
    <message>
        <source>Header icon -&gt; Effect file icon -&gt; Icon file</source>
        <translation>Иконка заголовка -&gt; Иконка файла эффекта -&gt; Файл иконки</translation>
    </message>
    <message>
        <source>Effect file icon -&gt; Header icon -&gt; Icon file</source>
        <translation>Иконка файла эффекта -&gt; Иконка заголовка -&gt; Файл иконки</translation>
    </message>
    <message>
        <source>Header icon only</source>
        <translation>Только иконка заголовка</translation>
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
    <name>UpdateFlow</name>
    <message>
        <source>New version %1 is available</source>
        <translation>Доступна новая версия %1</translation>
    </message>
    <message>
        <source>Save the effect list before updating the program?</source>
        <translation>Сохранить список эффектов перед обновлением программы?</translation>
    </message>
</context>
<context>
    <name>UpdateMessageDialog</name>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>Message text</source>
        <translation>Текст сообщения</translation>
    </message>
    <message>
        <source>More details on the website</source>
        <translation>Подробнее на сайте</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>UpdateProgramWindow</name>
    <message>
        <source>Download: 0%</source>
        <translation>Загрузка: 0%</translation>
    </message>
    <message>
        <source>Update error</source>
        <translation>Ошибка обновления</translation>
    </message>
    <message>
        <source>Program update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <source>Download: %1%</source>
        <translation>Загрузка: %1%</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
    <name>firmwareTables</name>
    <message>
        <source>- turn off the device</source>
        <translation>- выключите устройство</translation>
    </message>
    <message>
        <source>- while holding the &quot;Parameter 1&quot; button, turn on the device</source>
        <translation>- удерживая кнопку &quot;Parameter 1&quot;, включите устройство</translation>
    </message>
    <message>
        <source>- when &quot;All INITIALIZE&quot; appears on the display,
 press the FOOTSWITCH to start device initialization</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 нажмите FOOTSWITCH, чтобы начать инициализацию устройства</translation>
    </message>
    <message>
        <source>- while holding the &quot;Home&quot; button, turn on the device</source>
        <translation>- удерживая кнопку &quot;Home&quot;, включите устройство</translation>
    </message>
    <message>
        <source>- when &quot;All INITIALIZE&quot; appears on the display,
 press the &quot;Enter&quot; button to start device initialization</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 нажмите кнопку &quot;Enter&quot;, чтобы начать инициализацию устройства</translation>
    </message>
    <message>
        <source>- while holding the &quot;Mode switch&quot; button, turn on the device</source>
        <translation>- удерживая кнопку &quot;Mode switch&quot;, включите устройство</translation>
    </message>
    <message>
        <source>- when &quot;All INITIALIZE&quot; appears on the display,
 select YES using &quot;Parameter knob 1&quot;,
 then press any footswitch to start device initialization</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 выберите YES регулятором &quot;Parameter knob 1&quot;,
 затем нажмите любой футсвич, чтобы начать инициализацию устройства</translation>
    </message>
    <message>
        <source>- while holding &quot;Control knob&quot;, set the POWER switch to ON</source>
        <translation>- удерживая &quot;Control knob&quot;, переведите выключатель POWER в положение ON</translation>
    </message>
    <message>
        <source>- when &quot;All INITIALIZE&quot; appears on the display,
 turn &quot;Control knob&quot; to select YES,
 then press &quot;Control knob&quot; to start device initialization</source>
        <translation>- когда на дисплее появится &quot;All INITIALIZE&quot;,
 поверните &quot;Control knob&quot;, чтобы выбрать YES,
 затем нажмите &quot;Control knob&quot;, чтобы начать инициализацию устройства</translation>
    </message>
    <message>
        <source>- turn on the device</source>
        <translation>- включите устройство</translation>
    </message>
    <message>
        <source>- in the device menu, select Factory Reset</source>
        <translation>- в меню устройства выберите Factory Reset</translation>
    </message>
    <message>
        <source>Unknown device model</source>
        <translation>Неизвестная модель устройства</translation>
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
        <source>Save changes to file &quot;%1&quot;?</source>
        <translation>Сохранить изменения в файл «%1»?</translation>
    </message>
</context>
</TS>
