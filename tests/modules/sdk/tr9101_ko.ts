<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>TStockList</name>
    <message>
        <source>Stock list</source>
        <translation>재고 목록</translation>
    </message>
    <message>
        <source>Warehouse</source>
        <translation>창고</translation>
    </message>
</context>
</TS>
