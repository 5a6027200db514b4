<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>FatalErrorWindow</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Files not found: %1. Reinstall the application</source>
        <translation>Файлы не найдены: %1. Переустановите приложение</translation>
    </message>
</context>
</TS>
