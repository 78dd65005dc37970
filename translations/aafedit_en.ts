<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>Bmp</name>
    <message>
        <source>Не удаётся открыть файл &quot;%1&quot;: %2</source>
        <translation>Cannot open the file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Ошибка чтения файла &quot;%1&quot;: %2</source>
        <translation>Error reading the file &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Неизвестная ошибка.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>TDialogs</name>
    <message>
        <source>&amp;Да</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Нет</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Отмена</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TEditorDocument</name>
    <message>
        <source>параметры шрифта</source>
        <translation>font parameters</translation>
    </message>
    <message>
        <source>рисование</source>
        <translation>drawing</translation>
    </message>
    <message>
        <source>вставка</source>
        <translation>paste</translation>
    </message>
    <message>
        <source>размер символа</source>
        <translation>glyph size</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Редактор AAF-шрифтов для FALLOUT</source>
        <translation>AAF Font Editor for FALLOUT</translation>
    </message>
    <message>
        <source>Редактор шрифтов формата AAF.</source>
        <translation>Editor of AAF fonts.</translation>
    </message>
    <message>
        <source>Версия %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Свободный редактор шрифтов для игр Fallout и Fallout 2.</source>
        <translation>A free font editor for the games Fallout and Fallout 2.</translation>
    </message>
    <message>
        <source>Краткая справка: Программа позволяет редактировать и создавать шрифты в формате AAF. Отдельный символ в поле редактирования представляется прямоугольной областью, разбитой на цветные квадратики. Насыщенность цветом (цвет шрифта в AAF-файле не определяется) каждого квадратика области определяется целым значением от 0 до 9 (0 соответствует минимуму, т.е. цвету фона). Этим значениям сопоставлены цвета от чёрного до белого палитры насыщенности, расположенной сверху в окне редактора. Щёлкая мышкой по палитре правой и левой кнопками можно выбрать два одновременно используемых цвета. Синий кружок обозначает цвет, используемый по нажатию левой кнопки мыши, а красный - правой кнопки. Зелёной рамкой подсвечивается цвет квадратика под указателем мыши, если тот находится в поле редактирования. Если вам не нравится рисовать символы в этом редакторе, можете нарисовать изображение в любом другом. Сохраните его в BMP и загрузите, использовав функцию &quot;Вставить из файла&quot; в меню &quot;Изменить&quot;. Если вы прочитали всё это до конца, то готов вас поздравить - вы такой же нудный как и я.</source>
        <translation>Quick help: this program edits and creates fonts in the AAF format. A glyph in the editing field is shown as a rectangle divided into coloured squares. The intensity of each square (an AAF file does not define the colour of the font) is a whole number from 0 to 9 (0 is the minimum, that is, the background colour). These values are matched to the colours from black to white of the intensity palette at the top of the editor window. Clicking the palette with the left and right mouse buttons picks two colours to use at once. The blue circle marks the colour of the left mouse button, the red one that of the right button. A green frame marks the colour of the square under the mouse pointer when it is in the editing field. If you do not like drawing glyphs in this editor, draw a picture in any other one, save it as BMP and load it with &quot;Paste from file&quot; in the &quot;Edit&quot; menu. If you have read all this to the end, congratulations: you are as much of a bore as I am.</translation>
    </message>
    <message>
        <source>Замечания и предложения направляйте на страницу проекта.</source>
        <translation>Send comments and suggestions to the project page.</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Новый</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <source>Сохранить как...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Скопировать символ в буфер</source>
        <translation>Copy glyph to buffer</translation>
    </message>
    <message>
        <source>Вставить символ из буфера</source>
        <translation>Paste glyph from buffer</translation>
    </message>
    <message>
        <source>Вставить из файла...</source>
        <translation>Paste from file...</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Палитра насыщенности</source>
        <translation>Intensity palette</translation>
    </message>
    <message>
        <source>Поле редактирования</source>
        <translation>Editing field</translation>
    </message>
    <message>
        <source>Параметры шрифта:</source>
        <translation>Font parameters:</translation>
    </message>
    <message>
        <source>Макс. высота символа:</source>
        <translation>Max. glyph height:</translation>
    </message>
    <message>
        <source>Максимальная высота символа (в пикселах), считая выступающие части</source>
        <translation>Maximum glyph height (in pixels), counting the parts that stick out</translation>
    </message>
    <message>
        <source>Горизонтальный зазор:</source>
        <translation>Horizontal gap:</translation>
    </message>
    <message>
        <source>Ширина зазора (в пикселах) между соседними символами в строке</source>
        <translation>Width of the gap (in pixels) between neighbouring glyphs in a line</translation>
    </message>
    <message>
        <source>Ширина пробела:</source>
        <translation>Space width:</translation>
    </message>
    <message>
        <source>Ширина (в пикселах) символа &quot;пробел&quot;</source>
        <translation>Width (in pixels) of the &quot;space&quot; character</translation>
    </message>
    <message>
        <source>Вертикальный зазор:</source>
        <translation>Vertical gap:</translation>
    </message>
    <message>
        <source>Расстояние (в пикселах) между соседними строками текста</source>
        <translation>Distance (in pixels) between neighbouring lines of text</translation>
    </message>
    <message>
        <source>Изменить...</source>
        <translation>Change...</translation>
    </message>
    <message>
        <source>Щёлкните чтобы изменить общие параметры шрифта</source>
        <translation>Click to change the font&apos;s common parameters</translation>
    </message>
    <message>
        <source>Свойства текущего символа:</source>
        <translation>Current glyph:</translation>
    </message>
    <message>
        <source>Код:</source>
        <translation>Code:</translation>
    </message>
    <message>
        <source>Выбор...</source>
        <translation>Pick...</translation>
    </message>
    <message>
        <source>Щёлкните чтобы выбрать символ прямо из таблицы ASC-II</source>
        <translation>Click to pick a glyph straight from the ASCII table</translation>
    </message>
    <message>
        <source>Ширина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Ширина символа в пикселах</source>
        <translation>Glyph width in pixels</translation>
    </message>
    <message>
        <source>Высота:</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Высота символа в пикселах</source>
        <translation>Glyph height in pixels</translation>
    </message>
    <message>
        <source>Просмотр:</source>
        <translation>Preview:</translation>
    </message>
    <message>
        <source>ASCII-код символа %1</source>
        <translation>ASCII code of the glyph: %1</translation>
    </message>
    <message>
        <source>Сохранить изменения в шрифте?</source>
        <translation>Save the changes to the font?</translation>
    </message>
    <message>
        <source>Отменить: %1</source>
        <translation>Undo: %1</translation>
    </message>
    <message>
        <source>Повторить: %1</source>
        <translation>Redo: %1</translation>
    </message>
    <message>
        <source>вставка из файла</source>
        <translation>paste from file</translation>
    </message>
    <message>
        <source>Неправильный формат файла или файл повреждён.</source>
        <translation>Wrong file format, or the file is damaged.</translation>
    </message>
    <message>
        <source>Символ %1 шире или выше 32 точек: при сохранении его часть за пределами 32 × 32 будет потеряна.</source>
        <translation>Glyph %1 is wider or taller than 32 pixels: saving loses its part outside 32 × 32.</translation>
    </message>
    <message>
        <source>Символы %1 шире или выше 32 точек: при сохранении их части за пределами 32 × 32 будут потеряны.</source>
        <translation>Glyphs %1 are wider or taller than 32 pixels: saving loses their parts outside 32 × 32.</translation>
    </message>
    <message>
        <source>Неверный формат файла.</source>
        <translation>Invalid file format.</translation>
    </message>
    <message>
        <source>Ошибка чтения файла.</source>
        <translation>Error reading the file.</translation>
    </message>
    <message>
        <source>%1 не является файлом шрифтов!</source>
        <translation>%1 is not a font file!</translation>
    </message>
    <message>
        <source>Ошибка записи файла.</source>
        <translation>Error writing the file.</translation>
    </message>
    <message>
        <source>Вид</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Просмотр текста...</source>
        <translation>Text preview...</translation>
    </message>
    <message>
        <source>Файл FON хранит только два цвета: при сохранении каждая точка с ненулевой насыщенностью станет полной, остальные насыщенности не сохранятся.</source>
        <translation>A FON file holds only two colours: on saving, every pixel with a non-zero intensity becomes full ink, and the other intensities are lost.</translation>
    </message>
    <message>
        <source>Сдвинуть влево</source>
        <translation>Shift left</translation>
    </message>
    <message>
        <source>сдвиг влево</source>
        <translation>shift left</translation>
    </message>
    <message>
        <source>Сдвинуть вправо</source>
        <translation>Shift right</translation>
    </message>
    <message>
        <source>сдвиг вправо</source>
        <translation>shift right</translation>
    </message>
    <message>
        <source>Сдвинуть вверх</source>
        <translation>Shift up</translation>
    </message>
    <message>
        <source>сдвиг вверх</source>
        <translation>shift up</translation>
    </message>
    <message>
        <source>Сдвинуть вниз</source>
        <translation>Shift down</translation>
    </message>
    <message>
        <source>сдвиг вниз</source>
        <translation>shift down</translation>
    </message>
    <message>
        <source>Отразить по горизонтали</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <source>отражение по горизонтали</source>
        <translation>horizontal flip</translation>
    </message>
    <message>
        <source>Отразить по вертикали</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <source>отражение по вертикали</source>
        <translation>vertical flip</translation>
    </message>
    <message>
        <source>Обрезать</source>
        <translation>Trim</translation>
    </message>
    <message>
        <source>обрезка</source>
        <translation>trim</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>очистка</source>
        <translation>clear</translation>
    </message>
    <message>
        <source>Символ</source>
        <translation>Glyph</translation>
    </message>
    <message>
        <source>Вставить поверх</source>
        <translation>Paste over</translation>
    </message>
    <message>
        <source>Предыдущий символ</source>
        <translation>Previous glyph</translation>
    </message>
    <message>
        <source>Следующий символ</source>
        <translation>Next glyph</translation>
    </message>
    <message>
        <source>Перейти к символу...</source>
        <translation>Go to character...</translation>
    </message>
    <message>
        <source>вставка поверх</source>
        <translation>paste over</translation>
    </message>
    <message>
        <source>Введите символ:</source>
        <translation>Type a character:</translation>
    </message>
    <message>
        <source>Введите один символ, а не %1.</source>
        <translation>Type one character, not %1.</translation>
    </message>
    <message>
        <source>Кодовая страница «%1» неизвестна.</source>
        <translation>Unknown code page “%1”.</translation>
    </message>
    <message>
        <source>Символа «%1» (U+%2) нет в кодовой странице %3.</source>
        <translation>Code page %3 has no character “%1” (U+%2).</translation>
    </message>
    <message>
        <source>%1 — не обычный файл (канал или устройство): шрифт открывается только из обычного файла.</source>
        <translation>%1 is not a regular file (a pipe or a device): fonts open from regular files only.</translation>
    </message>
    <message>
        <source>В символах %1 есть насыщенности выше 13: игра не умеет их рисовать.</source>
        <translation>Glyphs %1 hold intensities above 13: the game cannot draw them.</translation>
    </message>
    <message>
        <source>В шрифте нет ни одной точки: игра откажется загружать такой файл.</source>
        <translation>The font has no pixel data at all: the game refuses to load such a file.</translation>
    </message>
    <message>
        <source>Все символы</source>
        <translation>All glyphs</translation>
    </message>
    <message>
        <source>Вставить символы из шрифта...</source>
        <translation>Insert glyphs from a font...</translation>
    </message>
    <message>
        <source>Шрифты (*.aaf *.fon *.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz)|*.aaf *.fon *.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz|Все файлы (*.*)|*.*</source>
        <translation>Fonts (*.aaf *.fon *.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz)|*.aaf *.fon *.ttf *.otf *.ttc *.bdf *.pcf *.pcf.gz|All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>символы из шрифта</source>
        <translation>glyphs from a font</translation>
    </message>
    <message>
        <source>Добавить строку сверху</source>
        <translation>Add a row at the top</translation>
    </message>
    <message>
        <source>Убрать строку сверху</source>
        <translation>Remove a row at the top</translation>
    </message>
    <message>
        <source>Составить символ</source>
        <translation>Compose glyph</translation>
    </message>
    <message>
        <source>строка сверху</source>
        <translation>row at the top</translation>
    </message>
    <message>
        <source>без строки сверху</source>
        <translation>row at the top removed</translation>
    </message>
    <message>
        <source>составлен: %1 + %2 (знак из %3)</source>
        <translation>composed: %1 + %2 (the mark from %3)</translation>
    </message>
    <message>
        <source>составлен: %1 + %2</source>
        <translation>composed: %1 + %2</translation>
    </message>
    <message>
        <source>, на %1 строк выше, чем %2</source>
        <translation>, %1 rows higher than %2</translation>
    </message>
    <message>
        <source>уже есть, оставлен как есть</source>
        <translation>present already, left as it is</translation>
    </message>
    <message>
        <source>нет в кодовой странице</source>
        <translation>not in the code page</translation>
    </message>
    <message>
        <source>не составляется из частей: нарисуйте его</source>
        <translation>no decomposition: draw it by hand</translation>
    </message>
    <message>
        <source>нет основы %1</source>
        <translation>base %1 missing</translation>
    </message>
    <message>
        <source>нет знака %1: нарисуйте его отдельным символом или в букве с ним</source>
        <translation>mark %1 missing: draw it as a glyph of its own or in a letter that carries it</translation>
    </message>
    <message>
        <source>нет места: буква была бы больше 32 x 32 или блока %1</source>
        <translation>no room: the letter would be larger than 32 x 32 or than the box of %1</translation>
    </message>
    <message>
        <source>составление символа</source>
        <translation>compose glyph</translation>
    </message>
    <message>
        <source>Код %1 не означает буквы в кодовой странице %2.</source>
        <translation>Code %1 stands for no letter in code page %2.</translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <translation>%1 (%2): %3</translation>
    </message>
    <message>
        <source>Максимальная высота выросла с %1 до %2, а с ней и высота строки в игре.</source>
        <translation>The maximum height grew from %1 to %2, and the game&apos;s line height with it.</translation>
    </message>
    <message>
        <source>Последние файлы</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Восстановить несохранённый шрифт?</source>
        <translation>Restore the unsaved font?</translation>
    </message>
    <message>
        <source>Копия шрифта повреждена и не может быть восстановлена.</source>
        <translation>The copy of the font is damaged and cannot be restored.</translation>
    </message>
    <message>
        <source>Файл %1 не найден; он убран из списка последних файлов.</source>
        <translation>The file %1 was not found; it is removed from the recent files.</translation>
    </message>
    <message>
        <source>Открывается только один файл: %1.</source>
        <translation>Only one file opens: %1.</translation>
    </message>
    <message>
        <source>Направляющие</source>
        <translation>Guides</translation>
    </message>
    <message>
        <source>новый шрифт</source>
        <translation>new font</translation>
    </message>
    <message>
        <source>копия от %1</source>
        <translation>copy of %1</translation>
    </message>
    <message>
        <source>Текст в буфере обмена длиннее %1 МБ: столько символов шрифта не бывает, он не вставляется.</source>
        <translation>The text on the clipboard is longer than %1 MB: no glyphs take that much, so it is not pasted.</translation>
    </message>
    <message>
        <source>В буфере обмена нет символов шрифта.</source>
        <translation>The clipboard holds no glyphs.</translation>
    </message>
    <message>
        <source>Таблица выбора символа</source>
        <translation>Glyph picker table</translation>
    </message>
    <message>
        <source>866, как на экране DOS</source>
        <translation>866, as on the DOS screen</translation>
    </message>
    <message>
        <source>Кодовая страница документа</source>
        <translation>The document&apos;s code page</translation>
    </message>
    <message>
        <source>Открыть из игры...</source>
        <translation>Open from Game...</translation>
    </message>
    <message>
        <source>Шрифт открыт из игры (%1). Сохранить его в папку патчей, откуда игра загрузит его первым:
%2?

Да — в папку патчей, Нет — в другое место.</source>
        <translation>The font was opened from the game (%1). Save it into the patch folder, from which the game loads it first:
%2?

Yes: into the patch folder, No: somewhere else.</translation>
    </message>
    <message>
        <source>Символ между соседними буквами</source>
        <translation>The glyph between neighbouring letters</translation>
    </message>
    <message>
        <source>Карандаш</source>
        <translation>Pencil</translation>
    </message>
    <message>
        <source>Линия</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Прямоугольник</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Заливка</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>Выделение</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Пипетка</source>
        <translation>Pipette</translation>
    </message>
    <message>
        <source>Инструменты</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Снять выделение</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <source>Размер клетки</source>
        <translation>Cell size</translation>
    </message>
    <message>
        <source>%1 пикселей</source>
        <translation>%1 pixels</translation>
    </message>
    <message>
        <source>Крупнее</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Мельче</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Соседи крупно, ×%1</source>
        <translation>Neighbours enlarged, ×%1</translation>
    </message>
    <message>
        <source>Буквы по бокам...</source>
        <translation>Neighbour letters...</translation>
    </message>
    <message>
        <source>Буквы слева и справа от символа (первая и последняя):</source>
        <translation>Letters left and right of the glyph (the first and the last):</translation>
    </message>
</context>
<context>
    <name>TForm2</name>
    <message>
        <source>Выбор символа:</source>
        <translation>Pick a glyph:</translation>
    </message>
    <message>
        <source>Выбор символа: #%1</source>
        <translation>Pick a glyph: #%1</translation>
    </message>
</context>
<context>
    <name>TForm3</name>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Горизонтальный зазор:</source>
        <translation>Horizontal gap:</translation>
    </message>
    <message>
        <source>Ширина пробела:</source>
        <translation>Space width:</translation>
    </message>
    <message>
        <source>Вертикальный зазор:</source>
        <translation>Vertical gap:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TGameFontDialog</name>
    <message>
        <source>Открыть из игры</source>
        <translation>Open from Game</translation>
    </message>
    <message>
        <source>Обзор...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>определить по папке</source>
        <translation>tell from the folder</translation>
    </message>
    <message>
        <source>из fallout2.cfg</source>
        <translation>from fallout2.cfg</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Папка игры:</source>
        <translation>Game folder:</translation>
    </message>
    <message>
        <source>Движок:</source>
        <translation>Engine:</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Откуда</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Скрывает</source>
        <translation>Hides</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Папка игры</source>
        <translation>Game Folder</translation>
    </message>
    <message>
        <source>Папка %1 не найдена.</source>
        <translation>The folder %1 was not found.</translation>
    </message>
    <message>
        <source>Не удалось прочитать игру: %1</source>
        <translation>Cannot read the game: %1</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Движок: %1, язык: %2. Папка патчей указана вне папки игры: сохранение спросит, куда записать шрифт.</source>
        <translation>Engine: %1, language: %2. The patch folder lies outside the game folder: a save asks where to write the font.</translation>
    </message>
    <message>
        <source>Движок: %1, язык: %2. Сохранение кладёт шрифт в папку %3.</source>
        <translation>Engine: %1, language: %2. A save puts the font into the folder %3.</translation>
    </message>
    <message>
        <source>Ошибка чтения файла: %1</source>
        <translation>Error reading the file: %1</translation>
    </message>
</context>
<context>
    <name>TGlyphOverview</name>
    <message>
        <source>Все символы</source>
        <translation>All glyphs</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>Увеличение</source>
        <translation>Magnification</translation>
    </message>
    <message>
        <source>Кодировка:</source>
        <translation>Code page:</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Масштаб:</source>
        <translation>Scale:</translation>
    </message>
    <message>
        <source>выбрано символов: %1</source>
        <translation>glyphs selected: %1</translation>
    </message>
    <message>
        <source>буквы языка без глифов: %1</source>
        <translation>the language&apos;s letters without glyphs: %1</translation>
    </message>
    <message>
        <source>%1 (похоже на %2)</source>
        <translation>%1 (looks like %2)</translation>
    </message>
    <message>
        <source>буквы языка с чужими глифами: %1</source>
        <translation>the language&apos;s letters with foreign glyphs: %1</translation>
    </message>
</context>
<context>
    <name>TImportDialog</name>
    <message>
        <source>Вставить символы из шрифта</source>
        <translation>Insert glyphs from a font</translation>
    </message>
    <message>
        <source>Коды, диапазоны и символы через запятую: 168,184,192-255,ЁёЇї</source>
        <translation>Codes, ranges and characters, separated by commas: 168,184,192-255,ЁёЇї</translation>
    </message>
    <message>
        <source> пикс.</source>
        <translation> px</translation>
    </message>
    <message>
        <source>Размер векторного шрифта: пикселов на кегль</source>
        <translation>The size of an outline font: pixels per em</translation>
    </message>
    <message>
        <source>На сколько строк сдвинуть символы вниз (отрицательное — вверх)</source>
        <translation>How many rows to move the glyphs down (negative: up)</translation>
    </message>
    <message>
        <source>Коды или символы:</source>
        <translation>Codes or characters:</translation>
    </message>
    <message>
        <source>Размер:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Сдвиг вниз:</source>
        <translation>Move down:</translation>
    </message>
    <message>
        <source>До:</source>
        <translation>Before:</translation>
    </message>
    <message>
        <source>После:</source>
        <translation>After:</translation>
    </message>
    <message>
        <source>Кодовая страница «%1» неизвестна.</source>
        <translation>Unknown code page “%1”.</translation>
    </message>
    <message>
        <source>Не удалось открыть файл %1: %2</source>
        <translation>Cannot open the file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 повреждён.</source>
        <translation>The file %1 is damaged.</translation>
    </message>
    <message>
        <source>Файл %1 слишком велик для шрифта.</source>
        <translation>The file %1 is too large for a font.</translation>
    </message>
    <message>
        <source>Файл %1 не шрифт: ни AAF, ни FON, ни шрифт, который читает FreeType.</source>
        <translation>The file %1 is no font: neither AAF, nor FON, nor a font FreeType reads.</translation>
    </message>
    <message>
        <source>Вставить символы из шрифта %1</source>
        <translation>Insert glyphs from the font %1</translation>
    </message>
    <message>
        <source>«%1» — не код и не диапазон кодов от 0 до 255.</source>
        <translation>“%1” is neither a code nor a range of codes from 0 to 255.</translation>
    </message>
    <message>
        <source>Символа «%1» нет в кодовой странице %2.</source>
        <translation>Code page %2 has no character “%1”.</translation>
    </message>
    <message>
        <source>Будет взято символов: %1.</source>
        <translation>Glyphs to take: %1.</translation>
    </message>
    <message>
        <source>Пусты в шрифте, не берутся: %1.</source>
        <translation>Empty in the font, not taken: %1.</translation>
    </message>
    <message>
        <source>Теряют пикселы за нижней линией или выше 32 строк: %1.</source>
        <translation>Glyphs losing pixels below the bottom line or above 32 rows: %1.</translation>
    </message>
    <message>
        <source>Максимальная высота вырастет с %1 до %2.</source>
        <translation>The maximum height grows from %1 to %2.</translation>
    </message>
    <message>
        <source>%1 — не обычный файл (канал или устройство): шрифт берётся только из обычного файла.</source>
        <translation>%1 is not a regular file (a pipe or a device): glyphs are taken only from a regular file.</translation>
    </message>
    <message>
        <source>«%1»: дефис среди символов; диапазон задаётся кодами, дефис — отдельно или кодом 45.</source>
        <translation>“%1”: a hyphen among characters; a range is given by codes, a hyphen alone or as code 45.</translation>
    </message>
</context>
<context>
    <name>TRememberedWindow</name>
    <message>
        <source>Кодовая страница, в которой игра получает текст</source>
        <translation>The code page in which the game gets the text</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Буквы какого языка проверить</source>
        <translation>Which language&apos;s letters to check</translation>
    </message>
</context>
<context>
    <name>TTextPreview</name>
    <message>
        <source>Просмотр текста</source>
        <translation>Text preview</translation>
    </message>
    <message>
        <source>Текст для просмотра; каждая строка текста — строка в игре</source>
        <translation>The text to preview; each line of it is a line in the game</translation>
    </message>
    <message>
        <source>Зелёный</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Жёлтый</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Красный</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Белый</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Другой...</source>
        <translation>Other...</translation>
    </message>
    <message>
        <source>Цвет текста: цвета игры или любой другой</source>
        <translation>Text colour: the game&apos;s colours or any other</translation>
    </message>
    <message>
        <source>Фон...</source>
        <translation>Background...</translation>
    </message>
    <message>
        <source>Цвет фона</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>Тень</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>Тень, как в игре: текст чёрным на пиксел правее и ниже</source>
        <translation>Shadow as in the game: the text in black one pixel right and down</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>Увеличение</source>
        <translation>Magnification</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Предельная ширина строки в пикселах (0 — нет)</source>
        <translation>Maximum line width in pixels (0: none)</translation>
    </message>
    <message>
        <source>Щёлкните букву, чтобы выбрать её символ</source>
        <translation>Click a letter to select its glyph</translation>
    </message>
    <message>
        <source>Кодировка:</source>
        <translation>Code page:</translation>
    </message>
    <message>
        <source>Цвет:</source>
        <translation>Colour:</translation>
    </message>
    <message>
        <source>Масштаб:</source>
        <translation>Scale:</translation>
    </message>
    <message>
        <source>Ширина:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>Язык:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Цвет текста</source>
        <translation>Text colour</translation>
    </message>
    <message>
        <source>Текст не даёт ни одного пиксела.</source>
        <translation>The text draws no pixel.</translation>
    </message>
    <message>
        <source>Картинка слишком велика для просмотра.</source>
        <translation>The picture is too large to preview.</translation>
    </message>
    <message>
        <source>нет в кодовой странице (не рисуются): %1</source>
        <translation>not in the code page (not drawn): %1</translation>
    </message>
    <message>
        <source>нет глифов: %1</source>
        <translation>no glyphs: %1</translation>
    </message>
    <message>
        <source>Язык %1 неизвестен.</source>
        <translation>Unknown language %1.</translation>
    </message>
    <message>
        <source>Все буквы языка есть в шрифте.</source>
        <translation>The font has every letter of the language.</translation>
    </message>
    <message>
        <source>Буквы языка без глифов (серые — нет в кодовой странице):</source>
        <translation>Letters of the language without glyphs (grey: not in the code page):</translation>
    </message>
    <message>
        <source>код %1</source>
        <translation>code %1</translation>
    </message>
    <message>
        <source>нет в кодовой странице</source>
        <translation>not in the code page</translation>
    </message>
    <message>
        <source>ширина, общее правило</source>
        <translation>width, general rule</translation>
    </message>
    <message>
        <source>ширина, правило диалога</source>
        <translation>width, dialog rule</translation>
    </message>
    <message>
        <source>Перенос строк, как в игре: окно игры или ширина с правилом. Текст — одно сообщение; переводы строк игра из сообщений убирает</source>
        <translation>Line wrapping as in the game: a box of the game, or a width with a rule. The text is one message; the game drops the line breaks of messages</translation>
    </message>
    <message>
        <source>Ширина переноса в пикселах</source>
        <translation>Wrapping width in pixels</translation>
    </message>
    <message>
        <source>Перенос:</source>
        <translation>Wrap:</translation>
    </message>
    <message>
        <source>реплика в диалоге</source>
        <translation>dialog reply</translation>
    </message>
    <message>
        <source>вариант ответа</source>
        <translation>dialog option</translation>
    </message>
    <message>
        <source>запись в журнале диалога</source>
        <translation>dialog review entry</translation>
    </message>
    <message>
        <source>окно сообщений</source>
        <translation>message window</translation>
    </message>
    <message>
        <source>описание предмета</source>
        <translation>item description</translation>
    </message>
    <message>
        <source>текст над персонажем</source>
        <translation>floating text</translation>
    </message>
    <message>
        <source>задание в Пип-Бое</source>
        <translation>Pip-Boy quest</translation>
    </message>
    <message>
        <source>карточка в окне персонажа</source>
        <translation>character screen card</translation>
    </message>
    <message>
        <source>место ячейки сохранения</source>
        <translation>save slot location</translation>
    </message>
    <message>
        <source>титры финала</source>
        <translation>end-game subtitle</translation>
    </message>
    <message>
        <source>экран смерти</source>
        <translation>death screen</translation>
    </message>
    <message>
        <source>код %1: чужой глиф, похож на %2</source>
        <translation>code %1: a foreign glyph, looks like %2</translation>
    </message>
</context>
<context>
    <name>TTextPreviewModel</name>
    <message>
        <source>строк: %1 из %2</source>
        <translation>lines: %1 of %2</translation>
    </message>
    <message>
        <source>строк: %1</source>
        <translation>lines: %1</translation>
    </message>
    <message>
        <source>, страниц: %1</source>
        <translation>, pages: %1</translation>
    </message>
    <message>
        <source>помещается</source>
        <translation>fits</translation>
    </message>
    <message>
        <source>прокручивается: первые строки уходят вверх</source>
        <translation>scrolls: the first lines leave the top</translation>
    </message>
    <message>
        <source>листается по страницам</source>
        <translation>paged</translation>
    </message>
    <message>
        <source>строки за пределами окна не рисуются</source>
        <translation>the lines past the box are not drawn</translation>
    </message>
    <message>
        <source>слово шире окна обрезано по краю</source>
        <translation>a word wider than the box is cut at its edge</translation>
    </message>
    <message>
        <source>после слова шире окна остаток сообщения выброшен</source>
        <translation>the rest of the message is thrown away after a word wider than the box</translation>
    </message>
    <message>
        <source>вариант ответа не показан вовсе, без кнопки</source>
        <translation>the option is not shown at all, nor its button</translation>
    </message>
    <message>
        <source>после слишком длинного слова ничего не рисуется</source>
        <translation>nothing is drawn after a word too long</translation>
    </message>
    <message>
        <source>ничего не рисуется: игра отказывается переносить</source>
        <translation>nothing is drawn: the game refuses to wrap it</translation>
    </message>
    <message>
        <source>игра зависает на этом тексте</source>
        <translation>the game hangs on this text</translation>
    </message>
    <message>
        <source> (текст обрезан до %1 байт, которые хранит игра)</source>
        <translation> (the text is cut to the %1 bytes the game keeps)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 &gt; %2</source>
        <translation>%1 &gt; %2</translation>
    </message>
</context>
<context>
    <name>TToolSession</name>
    <message>
        <source>линия</source>
        <translation>line</translation>
    </message>
    <message>
        <source>прямоугольник</source>
        <translation>rectangle</translation>
    </message>
    <message>
        <source>заливка</source>
        <translation>fill</translation>
    </message>
    <message>
        <source>перемещение выделения</source>
        <translation>selection move</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Файл шрифта для открытия.</source>
        <translation>The font file to open.</translation>
    </message>
</context>
</TS>
